#pragma once
#include <QDate>
#include <QDialog>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace core { struct TDataModule01; }

namespace accounting {

inline const QString kBuchLiAnfWindow = QStringLiteral("TFrmVAKO_BuchLi_Anf");

// The period of a month, a quarter or a year as the request's period inputs give it. An error names
// the input to correct ("Jahr", "Monat", "Quartal") and the message to show.
struct Auswertungsperiode {
    QDate von, bis;
    QString fehler, feld;
    bool ok() const { return fehler.isEmpty(); }
};
Auswertungsperiode auswertungsperiode(const QString& monat, const QString& jahr, const QString& quartal);

// The booking list request: the user picks a list kind, its period and accounts and gets the list in
// the preview; after a totals list or VAT pre-return the period may be closed.
class TFrmVAKO_BuchLi_Anf : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVAKO_BuchLi_Anf(core::TDataModule01& dm, QWidget* AOwner = nullptr, QDate heute = QDate::currentDate());
    static void registerWindow();

    // list kinds as the radio group counts them
    enum Art { Kontroll = 0, Kontenblaetter = 1, Kasse = 2, SummenSalden = 3, UStVA = 4, OffenePosten = 5, Siebte = 6 };
    void waehleArt(int art);
    // What the window resets each time it becomes active: when first shown and after each list.
    void aktivieren();
    int art() const { return art_; }
    bool verein() const;

    QList<QRadioButton*> RBArt;
    QButtonGroup* RGListenArt = nullptr;
    QWidget *PnlVDat = nullptr, *PnlKonten = nullptr, *PnlPeriode = nullptr;
    QLabel* LblVDat = nullptr;
    QDateEdit *DTPVDatV = nullptr, *DTPVDatB = nullptr;
    QCheckBox *CBNurFinanz = nullptr, *CBOhneFinanz = nullptr;
    QLineEdit *EdKtoV = nullptr, *EdKtoB = nullptr;
    QLabel *LblKtoV = nullptr, *LblKtoB = nullptr;
    QTableWidget* GridKonten = nullptr;   // the accounts matching what is typed
    QWidget *PnlBDat = nullptr, *PnlSort = nullptr;
    QCheckBox* CBBuchDat = nullptr;
    QDateEdit *DTPBDatV = nullptr, *DTPBDatB = nullptr;
    QButtonGroup* RGSort = nullptr;
    QList<QRadioButton*> RBSort;
    QComboBox *CBMonat = nullptr, *CBQuartal = nullptr;
    QLineEdit* EdJahr = nullptr;
    QLabel* LblPeriode = nullptr;
    QComboBox* CBBetrieb = nullptr;
    QPushButton *BtnAusgabe = nullptr, *BtnBeenden = nullptr;

private:
    void buildUi();
    bool periodePruefen();
    bool zeitraumGut();
    void kontoName(QLineEdit* ed, QLabel* lbl);
    void kontenSuchen(const QString& text);
    void kontoUebernehmen(int zeile);
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void ermitteln();
    void periodenabschluss(const QString& journal, const QDate& von, const QDate& bis);
    void betriebVerlassen();
    void kontenblaetterVorbelegen();   // accounts emptied, period and accounts shown
    QString tabelle(const QString& name) const;   // of the chosen business unit

    core::TDataModule01& dm_;
    QDate heute_;
    int art_ = -1;
    QDate pVon_, pBis_;
    QString betriebDb_;   // empty: the connected database
    QLineEdit* kontoEingabe_ = nullptr;   // the account input the grid serves
};

} // namespace accounting
