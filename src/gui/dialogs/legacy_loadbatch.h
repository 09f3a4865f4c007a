#pragma once

#include "gui/dialogs/NameDialog.h"

class NamePicker;

// "Load Batch List": replaces the Sites to Submit list with a saved one, or
// deletes a saved one.
class Tloadbatch : public NameDialog {
    Q_OBJECT
public:
    explicit Tloadbatch(QWidget* owner);

    NamePicker* const toloadlist; // the list name

    void FormShow() override;
    bool BitBtn1Click() override;
    void deletesiteClick() override;
    void toloadlistDblClick();
};

extern Tloadbatch* loadbatch;
