#pragma once

#include "NameDialog.h"

class SimpleComboBox;

// "Save Batch List": saves the Sites to Submit list under a name.
class Tsavebatch : public NameDialog {
    Q_OBJECT
public:
    explicit Tsavebatch(QWidget* owner);

    SimpleComboBox* const profiles; // the list name

    void FormShow() override;
    bool BitBtn1Click() override;
};

extern Tsavebatch* savebatch;
