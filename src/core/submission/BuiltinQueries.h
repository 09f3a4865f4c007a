#pragma once

#include "core/site/SiteRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

// Engines whose submissions go to a query URL of the program's own instead
// of the ACTION of their definition file. The query carries the site's data
// in its query string; the method, page URL and body still come from the
// file.
namespace BuiltinQueries {

// What a query may insert, read after the placeholders have been written.
struct QueryValues {
    const SiteRecord& site; // title, keys, contact fields
    const QString& url; // the site's full address
    const QString& descriptionLine; // the description as one line
    const QString& categoryValue; // the engine file's value for the site's category
};

// The engine names that have a query, in table order.
QStringList engineNames();

// The host a query goes to when no "SubmissionHost <engine>" setting
// overrides it; empty for an engine without a query.
QString defaultHost(const QString& engine);

// The query URL for an engine whose name equals a row's name exactly (case
// and blanks counted): "http://", the row's host, then the row's path and
// query with every inserted site value form-encoded, the category value as
// the engine file has it (a blank made "+") and the fixed pieces as they
// stand. Nothing when no row has that name.
std::optional<QString> queryUrl(const QString& engine, const QueryValues& values);

} // namespace BuiltinQueries
