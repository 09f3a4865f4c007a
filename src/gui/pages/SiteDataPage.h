#pragma once

#include <QWidget>
#include <array>

class CurrentSite;
class LinesEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SiteProfileStore;
struct SiteRecord;

// The Site Data tab: the fields of the site being edited, kept in step with
// the current site, and the buttons that save, load and clear it.
class SiteDataPage : public QWidget {
    Q_OBJECT
public:
    SiteDataPage(CurrentSite& site, const SiteProfileStore& profiles, QWidget* parent = nullptr);

    // The category choices; the category shown stays.
    void setCategories(const QStringList& categories);
    // Once, when the window is first shown: an empty scheme becomes "http://".
    void onFirstShow();

    void saveProfile();
    void loadProfile();
    void clearFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showSite();
    void takeFields();
    SiteRecord fieldsRecord() const;

    CurrentSite& m_site;
    const SiteProfileStore& m_profiles;
    bool m_showing = false; // the fields are being set from the site

    QComboBox* m_schemeBox = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    LinesEdit* m_descriptionEdit = nullptr;
    QComboBox* m_categoryBox = nullptr;
    std::array<QLineEdit*, 18> m_keywordEdits{};
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_companyEdit = nullptr;
    QLineEdit* m_streetEdit = nullptr;
    QLineEdit* m_cityEdit = nullptr;
    QLineEdit* m_stateEdit = nullptr;
    QLineEdit* m_postalEdit = nullptr;
    QLineEdit* m_countryEdit = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QLineEdit* m_faxEdit = nullptr;
    QLabel* m_lastRunLabel = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
};
