#pragma once

class TForm1;

// The work of the Submit tab's "Save List" and "Load List" buttons and of the
// Engines tab's "Save" and "Load" buttons: each refuses with its message when
// there is nothing to save or load, else shows its dialog modally.
void saveBatchListClick(TForm1& form);
void loadBatchListClick(TForm1& form);
void saveEngineListClick(TForm1& form);
void loadEngineListClick(TForm1& form);
