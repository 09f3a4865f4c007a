#pragma once

#include "core/pagebuilder/PageBuilder.h"

#include <QWidget>
#include <array>

class CurrentSite;
class Options;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The Page Builder tab: a keyword-rich page made from a title, sixteen
// keywords, a description, a home page and a title image, written where the
// user chooses.
class PageBuilderPage : public QWidget {
    Q_OBJECT
public:
    PageBuilderPage(Options& options, const CurrentSite& site, QWidget* parent = nullptr);

    // What the page would be made from now.
    PageInput input() const;

    // Focus entered the page from another control of the window: the title,
    // keywords and description are taken afresh from the Site Data tab.
    void onEntered();
    // "Generate": checks the input, asks for a file and writes the page.
    void generate();

private:
    void build();

    Options& m_options;
    const CurrentSite& m_site;

    QLineEdit* m_titleEdit = nullptr;
    std::array<QLineEdit*, 16> m_keywordEdits{};
    QLineEdit* m_descriptionEdit = nullptr;
    QLineEdit* m_homePageEdit = nullptr;
    QLineEdit* m_imageEdit = nullptr;
    QCheckBox* m_forwardBox = nullptr;
    QPushButton* m_generateButton = nullptr;
};
