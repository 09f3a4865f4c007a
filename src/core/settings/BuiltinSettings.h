#pragma once

#include <QString>

// Addresses the program is built with. Each has a default here that a text
// value of the same name in the settings group "init" overrides, so a test
// or an installation can point them elsewhere. They are only read, never
// written back.
namespace BuiltinSettings {

// The maker's web site: scheme and host, no trailing slash.
QString makerUrl();
// The e-mail text a profile without an e-mail key loads.
QString placeholderEmail();
// The host of the mailing-list sign-up.
QString signUpHost();
// Host of a built-in submission query, ranking engine or search engine,
// named "SubmissionHost <engine>", "RankHost <engine>", "SearchHost <engine>".
QString submissionHost(const QString& engine, const QString& def);
QString rankHost(const QString& engine, const QString& def);
QString searchHost(const QString& engine, const QString& def);

// Any built-in value by its setting name.
QString value(const QString& name, const QString& def);

// The host part of an address such as "http://www.example.com/x".
QString hostOf(const QString& url);

} // namespace BuiltinSettings
