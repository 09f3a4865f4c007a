#pragma once

#include <QString>
#include <QStringList>

// Texts and looks of the Ranking tab that are data rather than layout.
namespace RankingTexts {

// The "Ranking Information" dialog, opened by "Search Information": its
// caption, its size and the lines its memo shows.
inline const QString InformationCaption = QStringLiteral("Ranking Information");
inline constexpr int InformationWidth = 496;
inline constexpr int InformationHeight = 390;
QStringList informationLines();

// The depth box's choices and its text at start.
QStringList depthChoices();
inline const QString DefaultDepth = QStringLiteral("50");

// A colour as red, green and blue (the logic library has no colour type).
struct Rgb {
    int red;
    int green;
    int blue;
};
// An engine's lamp while the check works on it, and otherwise; the digits
// of the position panels.
inline constexpr Rgb LampLit{0, 255, 0};
inline constexpr Rgb LampDark{0, 68, 0};
inline constexpr Rgb PositionDigits{0, 255, 255};

} // namespace RankingTexts
