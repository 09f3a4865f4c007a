#pragma once

#include <QWidget>

class Options;
class QCheckBox;

// The Page Builder tab.
class PageBuilderPage : public QWidget {
    Q_OBJECT
public:
    explicit PageBuilderPage(Options& options, QWidget* parent = nullptr);

private:
    Options& m_options;
    QCheckBox* m_forwardBox = nullptr;
};
