#pragma once

#include "gui/dialogs/NameDialog.h"

class SortedListWidget;
class NamePicker;

// "Save Site Profile": saves the main window's Site Data fields under the
// typed or picked name.
class Tsitesave : public NameDialog {
    Q_OBJECT
public:
    explicit Tsitesave(QWidget* owner);

    NamePicker* const profiles; // the profile name
    SortedListWidget* webtext = nullptr;     // hidden: the saved full addresses

    void FormShow() override;
    bool BitBtn1Click() override;
    void profilesDblClick();
};

extern Tsitesave* sitesave;
