#pragma once

#include "gui/dialogs/NameDialog.h"

class NamePicker;

// "Save Engine List": saves the Engines to Submit list under a name.
class Tsaveeng : public NameDialog {
    Q_OBJECT
public:
    explicit Tsaveeng(QWidget* owner);

    NamePicker* const savelist; // the list name

    void FormShow() override;
    bool BitBtn1Click() override;
};

extern Tsaveeng* saveeng;
