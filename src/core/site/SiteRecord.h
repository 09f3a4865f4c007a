#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The Site Data fields as values: what profiles, the last-site file, batch
// imports and request building exchange with the Site Data tab.
struct SiteRecord {
    QString forward; // scheme box: "http://", "https://" or empty
    QString url; // address without scheme
    QString title;
    QStringList desc; // the description memo's lines
    QString category;
    std::array<QString, 18> keys;
    QString name;
    QString company;
    QString city;
    QString country;
    QString email;
    QString address;
    QString state;
    QString zip;
    QString phone;
    QString fax;

    // Scheme followed by address, nothing between them.
    QString fullUrl() const { return forward + url; }

    bool operator==(const SiteRecord&) const = default;
};

// The description as stored in one line: every memo line followed by one
// blank ("abc", "def" gives "abc def "; no lines give the empty text).
inline QString flattenDescription(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + u' ';
    return out;
}
