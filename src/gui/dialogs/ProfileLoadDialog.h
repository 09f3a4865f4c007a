#pragma once

#include "gui/dialogs/NameDialog.h"

class SortedListWidget;
class NamePicker;

// "Load Site Profile": loads the named profile into the main window's Site
// Data fields, or deletes it.
class Tsiteload : public NameDialog {
    Q_OBJECT
public:
    explicit Tsiteload(QWidget* owner);

    NamePicker* const toloadlist; // the profile name
    SortedListWidget* urls = nullptr;          // hidden: the saved full addresses

    void FormShow() override;
    bool BitBtn1Click() override;
    void deletesiteClick() override;
    void toloadlistDblClick();
};

extern Tsiteload* siteload;
