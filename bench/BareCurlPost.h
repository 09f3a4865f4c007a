#pragma once

// The reference of the HTTP benchmarks: form POSTs on one reused libcurl easy
// handle with the options HttpClient sets for each request (HTTP/1.0, a
// fresh connection each time, redirects not followed), the body and its
// content type set once. Only the address may change between requests.
#include <QByteArray>
#include <curl/curl.h>

// The options HttpClient sets for each request, which every bare libcurl
// reference sets alike.
inline void setClientOptions(CURL* e)
{
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Morvex");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
}

class BareCurlPost {
public:
    explicit BareCurlPost(const QByteArray& body, const QByteArray& contentType = "application/x-www-form-urlencoded")
    {
        m_easy = curl_easy_init();
        m_headers = curl_slist_append(nullptr, "Content-Type: " + contentType);
        CURL* e = m_easy;
        setClientOptions(e);
        curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &discard);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &connected);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.constData());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers);
    }
    ~BareCurlPost()
    {
        curl_easy_cleanup(m_easy);
        curl_slist_free_all(m_headers);
    }
    BareCurlPost(const BareCurlPost&) = delete;
    BareCurlPost& operator=(const BareCurlPost&) = delete;

    // libcurl copies the address.
    void setUrl(const QByteArray& url) { curl_easy_setopt(m_easy, CURLOPT_URL, url.constData()); }

    // One request; false when it failed or its status did not begin with 2.
    bool post()
    {
        long status = 0;
        return curl_easy_perform(m_easy) == CURLE_OK
            && curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status / 100 == 2;
    }

private:
    static size_t discard(char*, size_t size, size_t n, void*) { return size * n; }
    static int connected(void*, char*, char*, int, int) { return CURL_PREREQFUNC_OK; }

    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
};
