#pragma once

#include "gui/dialogs/NameDialog.h"

class NamePicker;

// "Load Engine List": replaces the Engines to Submit list (and the Submit
// tab's copy of it) with a saved one, or deletes a saved one.
class Tloadeng : public NameDialog {
    Q_OBJECT
public:
    explicit Tloadeng(QWidget* owner);

    NamePicker* const loadlist; // the list name

    void FormShow() override;
    bool BitBtn1Click() override;
    void deletesiteClick() override;
};

extern Tloadeng* loadeng;
