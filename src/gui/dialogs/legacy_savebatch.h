#pragma once

#include "gui/dialogs/NameDialog.h"

class NamePicker;

// "Save Batch List": saves the Sites to Submit list under a name.
class Tsavebatch : public NameDialog {
    Q_OBJECT
public:
    explicit Tsavebatch(QWidget* owner);

    NamePicker* const profiles; // the list name

    void FormShow() override;
    bool BitBtn1Click() override;
};

extern Tsavebatch* savebatch;
