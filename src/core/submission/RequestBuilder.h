#pragma once

#include "core/catalogue/EngineDefinitionCache.h"
#include "core/io/LeastRecentlyUsed.h"
#include "core/site/SiteRecord.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <memory>

// What building one engine's request gives the send phase.
struct SubmissionRequest {
    enum class Kind {
        Built, // the request below is ready to send
        DataFileMissing, // no definition file: show message, end the run early
        NoAddress, // the site has no address: end the run early, saying so
    };

    Kind kind = Kind::Built;
    QString message; // DataFileMissing: "Data file for <engine> missing."
    QString body; // pairs, each ending in "&"; may be empty (see FormEncoding)
    QString requestUrl; // SITE ACTION, or the engine's built-in query
    QString method; // SITE METHOD as written ("POST", "GET", anything)
    QString enginePageUrl; // SITE URL, for the error log
    QString categoryValue; // the engine's value for the site's category
    // Whether the definition file is an old Windows-1252 one. Body and
    // request URL hold the file's texts, and a site text only as its
    // form-encoded ASCII, so both go out in the file's own encoding: the
    // engine gets the bytes its file holds.
    bool fileIsWindows1252 = false;

    bool built() const { return kind == Kind::Built; }
    // The bytes sent for the body and the request URL. In the URL's path and
    // query each byte outside printable ASCII is percent-encoded ("%FC").
    QByteArray bodyAsSent() const;
    QByteArray requestUrlAsSent() const;
};

// Turns the Site Data fields and an engine's definition file into the
// request for that engine. Like the Site Data tab itself, the site is changed
// on the way: empty fields receive their placeholders, which later engines,
// reports and the user then see.
//
// What the user typed, and the placeholders, are form-encoded; what the
// engine file supplies (field names, category values, extra fields) goes as
// written, a blank made "+" (see FormEncoding).
//
// A builder keeps the definition files it has read and reads a file again
// only when it changed on disk, so a run keeps one builder for its whole
// length. It also keeps what it took from each file and the site's texts as
// encoded, so another engine of the same site costs little more than joining
// the parts. Not for several threads.
class RequestBuilder {
public:
    // Engine files are the working folder's data/<engine>.mvz,
    // or the file there whose name differs from that only in letter case.
    explicit RequestBuilder(const Workspace& workspace);

    // Builds the request for one engine.
    //  - url: the site's full address as the window holds it (it need not
    //    equal site.fullUrl()); sent as the address and copied into an empty
    //    first keyword.
    //  - site: read, and given placeholders in its empty fields.
    //  - descriptionLine: rebuilt from site.desc whenever the engine's file
    //    exists; it takes its placeholder only when the site has an address
    //    (a build that ends for a missing address leaves it as flattened).
    // Throws MorvexError for an extra-field count that is not a whole number
    // (the placeholders are written by then) or an unreadable file.
    SubmissionRequest build(const QString& engine, const QString& url, SiteRecord& site, QString& descriptionLine) const;

    // The description as one line: every memo line followed by one blank,
    // or "No Description Entered" when that is empty.
    static QString descriptionLineOf(const QStringList& lines);

    // Writes the placeholders into the empty fields of a site: "None Entered",
    // "None@Entered", "NA", "00000", "000-000-0000", and url as the first
    // keyword. Only a completely empty text is replaced.
    static void fillPlaceholders(SiteRecord& site, const QString& url);

private:
    // The site texts that go into a body, in the order of
    // EngineDefinitionFile::fieldKeys() without the category.
    static constexpr int SiteTextCount = 14;

    // What a build takes from one definition file, worked out when the
    // file is read and kept while its stamp stands: a build with a kept
    // layout reads the file only for a category not asked before. A layout
    // is small beside its file: what engines have in common (field names,
    // extra fields, method) is held once for all that share it, and so is a
    // category value. So many more layouts are kept than files, enough for
    // every engine of a large catalogue: a run of each of them, however
    // long, reads no file again.
    static constexpr qsizetype LayoutCapacity = 16384;
    // The most shared parts and texts kept for layouts still to be made.
    static constexpr qsizetype SharedLimit = 4096;
    struct CommonLayout {
        bool windows1252 = false;
        std::array<QString, SiteTextCount> prefixes; // field name as written and "="; empty: not sent
        QString categoryPrefix; // the same for the category
        QString extras; // the extra fields' pairs, as written
        QString method;
    };
    // Kept by engine name, which shares its characters with the caller's;
    // the file it was made from is told by its name only when that is not
    // the engine's own (a file found without regard to letter case). The
    // action and page address are held as UTF-8, one after the other.
    struct FileLayout {
        EngineDefinitionCache::Stamp stamp;
        std::shared_ptr<const CommonLayout> common;
        QByteArray actionAndPageUrl;
        int actionLength = 0; // bytes of actionAndPageUrl that are the action
        int categoryNumber = -1; // the category last asked for, its value and its pair
        QString categoryValue;
        QString categoryPair;
        QString otherFileName; // empty: the file is the engine's own name + ".mvz"
        bool madeFrom(const QString& engine, const QString& path) const;
    };
    FileLayout& layoutOf(const QString& engine, const QString& path, const EngineDefinitionCache::Stamp& stamp,
        const EngineDefinitionFile& file) const;
    // The same, sharing its memory with an equal one a layout holds.
    QString shared(const QString& text) const;
    std::shared_ptr<const CommonLayout> shared(CommonLayout common) const;

    // The site texts of the last build, each form-encoded and followed by
    // "&" when first sent: every engine of a site sends the same texts.
    struct SiteTexts {
        bool valid = false;
        SiteRecord site;
        QString url;
        QString descriptionLine;
        std::array<QString, SiteTextCount> encoded;
        std::array<bool, SiteTextCount> ready{};
    };
    const QString& encodedSiteText(int index) const;

    mutable EngineDefinitionCache m_files;
    mutable LeastRecentlyUsed<QString, FileLayout> m_layouts{LayoutCapacity}; // by engine
    mutable QSet<QString> m_sharedTexts;
    mutable QHash<QString, std::shared_ptr<const CommonLayout>> m_commonLayouts; // by all they hold
    mutable SiteTexts m_siteTexts;
};
