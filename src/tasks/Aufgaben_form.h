#pragma once
#include <QDialog>
#include <QStringList>
#include <optional>

#include "core/FeldBindung_form.h"
#include "db/Connection.h"
#include "tasks/Aufgaben_Editor.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace core {
class GridModel;
class DatumFeld;
struct TDataModule01;
}

namespace tasks {

// Where the editor was opened: playground, object, finding (0 = none) and the task to show first.
struct AufgabenKontext {
    int platz = 0, objekt = 0, befund = 0, aufgabe = 0;
};

// "Aufgaben": the tasks of a finding and of its object, created, changed, completed and soft-deleted.
// Opened modally through the window registry; the caller reads b_aufgabe and b_aend afterwards.
class TFrm_Aufgaben : public QDialog {
    Q_OBJECT
public:
    TFrm_Aufgaben(core::TDataModule01& dm, const AufgabenKontext& k, QWidget* parent = nullptr);
    ~TFrm_Aufgaben() override;

    // Arguments VArt, u_datum, u_spp, u_fehlerklasse, u_lfdnr010, u_lfdnr020, u_lfdnr040.
    static void registerWindow();

    bool b_aufgabe = false;   // a task was saved or completed
    bool b_aend = false;      // data changed

    QChar modus() const { return v_stat; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void baue();
    QWidget* baueHauptSeite();
    QWidget* baueDetailSeite();
    QWidget* baueBefundSeite();
    void baueListen();

    void aktivieren();
    void leseListe(int objekt, int befund);
    void leseUnterseite();
    int befundListeObjekt() const;
    void zeigeBefund(int befund);
    void leereEditor(bool neueAufgabe);
    void leseAufgabe(int aufgabe);
    void setzeModus(QChar m);
    void setzeKoepfe();
    AufgabeBefund befundFuerVorschlag() const;
    AufgabeEingabe eingabe() const;
    void setzeDatum(core::DatumFeld* e, const QDate& d);
    void leer(core::DatumFeld* e);
    bool istLeer(const core::DatumFeld* e) const;
    QDate datum(const core::DatumFeld* e) const;
    void zeigeWarnung(const QString& text);

    void neu();
    void aendern();
    bool speichern();
    // Makes the list row of `aufgabe` current in both task lists; false when the list does not hold it.
    bool markiereAufgabe(int aufgabe);
    // A row double-clicked while typed input is open: the question to discard it; false keeps it.
    bool eingabeVerlassen();
    void loeschen();
    void abbruch();
    void erledigt();
    void auftragnehmerSuchen();
    void auftragnehmerLoesen();
    void befundLoesen();
    void befundSuchen();
    void befundGewaehlt(int zeile);
    void objektVw();
    void kurztextGetippt();

    core::TDataModule01& dm_;
    AufgabenKontext k_;
    QChar v_stat = QLatin1Char('B');
    bool aktiviert_ = false;
    bool geaendert_ = false;   // input typed, or a contractor or finding picked or detached, since "Neu" or "Ändern"
    int akt_platz = 0, akt_objekt = 0, akt_befund = 0, akt_aufgabe = 0;
    int auftragnehmer_ = 0;
    std::optional<db::Row> gelesen_;   // the task last read into the fields
    core::FeldBindung bindung_{QStringLiteral("VAKO040")};   // its fields: one left alone is saved as read
    BefundAnzeige befund_;
    QStringList li_befunde;            // findings linked to the current task

    core::GridModel *listeModel_ = nullptr, *befundeModel_ = nullptr, *erledigungenModel_ = nullptr, *sucheModel_ = nullptr;
    QTabWidget *PC_Haupt = nullptr, *PC_Ausgabe = nullptr;
    QWidget *TSHaupt = nullptr, *TSA2B = nullptr, *TSB2A = nullptr, *TSE2A = nullptr, *TSA2O = nullptr;
    QTableView *wwDBGA2B = nullptr, *wwDBGB2A = nullptr, *wwDBGE2A = nullptr, *wwDBGA2O = nullptr, *wwDBGrid020 = nullptr;
    QLineEdit *wwDBEd_KText = nullptr, *wwDBSEd_Prioritaet = nullptr, *wwDBEd_Name = nullptr, *wwDBEd_Gewerk = nullptr,
              *EdLfdNr001_A = nullptr, *EdErlDat = nullptr, *ErlBem = nullptr;
    QPlainTextEdit *wwDBREAufgaben = nullptr, *wwDBREErlBem = nullptr;
    core::DatumFeld *DTP_Datum = nullptr, *DTP_Termin = nullptr, *DTP_Vorlage = nullptr;
    QPushButton *BtnAdrSuche = nullptr, *BtnAdrEntf = nullptr, *BtnBefund = nullptr, *BtnBefundEntf = nullptr;
    QLabel *lblbefund = nullptr, *lblbefunddatum = nullptr, *lblbefundfk = nullptr, *lblbefundfk2 = nullptr, *lblbefunddat = nullptr;
    QWidget *PErledigt = nullptr, *PAchtung = nullptr, *PBefundsuche = nullptr, *PRelation = nullptr;
    QButtonGroup* wwRGOrdnungsNr = nullptr;
    QLabel *PVStatus = nullptr, *lblPlatz = nullptr, *lblObjekt = nullptr, *lblObjektId = nullptr, *lblONr = nullptr, *lblANrBNr = nullptr,
           *lblANNr = nullptr, *ImgOffen = nullptr, *ImgErledigt = nullptr;
    QLabel *lblErst = nullptr, *lblAend = nullptr, *lblLoe = nullptr, *lblRelation = nullptr;
    QPlainTextEdit *befundText_ = nullptr, *empfehlungText_ = nullptr;
    QLabel *befundKurz_ = nullptr, *empfehlungKurz_ = nullptr;
    QPushButton *wwNav_Close = nullptr, *wwNav_Insert = nullptr, *wwNav_Edit = nullptr, *wwNav_Post = nullptr, *wwNav_Delete = nullptr,
                *wwNav_Cancel = nullptr, *wwNav_Erledigt = nullptr, *wwNav_Objekt = nullptr;
};

} // namespace tasks
