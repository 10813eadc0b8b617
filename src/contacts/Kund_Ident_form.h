#pragma once
#include <QDialog>
#include <functional>

#include "contacts/Kund_Ident.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace contacts {

// "Identifikation/Suche": picks a contact. Run it with exec(), then read the Erg_ fields (or ergebnis()).
class TFrm_KundIdent : public QDialog, public KundIdentErg {
    Q_OBJECT
public:
    TFrm_KundIdent(core::TDataModule01& dm, QChar KArt, QChar Aufruf, bool Neu, const QString& Kunde,
                   QWidget* parent = nullptr);

    const KundIdentErg& ergebnis() const { return *this; }
    // The rights check for "Neu" with the program function "Adress-Verwaltung"; it shows its own
    // message when it refuses. Funktions_Zugriff unless a caller puts another in.
    std::function<bool(const QString& programFunction)> rightsCheck;

    static constexpr int kPauseMs = 300;   // typing pause before the search runs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addField(const QString& name, Feld feld);
    void buildKindPanel();
    void buildButtons();
    void open();
    void scheduleSearch(Feld trigger);
    void runSearch(Feld trigger);
    void search(const core::Search001Args& args);
    void titleClicked(int column);
    void linkedClicked(bool on);
    void updateDetails();
    void takeOver();
    void neu();
    void neueSuche();
    SearchFields fields() const;
    KindBoxes kinds() const;
    int currentRow() const;

    core::TDataModule01& dm_;
    KundIdentStart start_;
    bool opened_ = false;
    bool settled_ = false;   // focus changes run searches once the window is up
    QString sort_feld;
    Feld pending_ = Feld::Keins;
    QTimer* timer_ = nullptr;
    ContactListModel* model_ = nullptr;

    QList<std::pair<QLineEdit*, Feld>> fields_;
    QLineEdit *s_suchname = nullptr, *s_kdnr = nullptr, *s_lfdnr = nullptr, *s_name1 = nullptr, *s_name2 = nullptr;
    QLineEdit *s_Branche = nullptr, *s_strasse = nullptr, *s_plzs = nullptr, *s_ort = nullptr, *s_telefon = nullptr;
    QFrame* PAdrArt = nullptr;
    QCheckBox *CBKunde = nullptr, *CBAllgAdr = nullptr, *CBLieferant = nullptr, *CBAuftragnehmer = nullptr;
    QCheckBox *CBInteressent = nullptr, *CBAlle = nullptr, *CBQVX = nullptr, *CBPRX = nullptr, *CBVerbunden = nullptr;
    QTableView* wwDBGrid1 = nullptr;
    QFrame* PErgebnis = nullptr;
    QList<std::pair<QLineEdit*, QString>> details_;
    QLabel* lblanzfound = nullptr;
    QPushButton *BtnUebernehmen = nullptr, *BtnNeu = nullptr, *BtnNeueSuche = nullptr, *BtnAbbrechen = nullptr;
};

} // namespace contacts
