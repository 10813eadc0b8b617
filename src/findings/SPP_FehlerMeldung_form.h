#pragma once
#include <QDialog>
#include <functional>

#include "findings/Befund_Aufrufe_form.h"
#include "findings/SPP_FehlerMeldung.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace core { class DatumFeld; class GridModel; }

namespace findings {

// "Objekt-Meldung": the citizen reports of one object, with their reporter, the record-card entry of
// every save, and the way on to tasks and to the completion.
class TFrm_SPP_FehlerMeldung : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_FehlerMeldung(core::TDataModule01& dm, const MeldungKontext& k, QWidget* AOwner = nullptr);
    ~TFrm_SPP_FehlerMeldung() override;
    // arguments "VStatus", "PArt", "u_lfdnr010", "u_lfdnr010_A", "u_lfdnr020", "u_sppname", "u_objname",
    // "u_objid", "akt_objart", "u_info"
    static void registerWindow();

    bool b_Befund = false;
    int befund_ordnr = -1;

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void leseListe(int auswahl);
    void zeigeZeile();
    void zeileGewechselt(int vorher);
    bool pruefenUndSpeichern();
    // `einfuegen`: a taken-over report shows mode E while it is still a new row
    void setzeModus(QChar m, bool einfuegen = false);
    void setzeAmpel(std::optional<int> klasse);
    void zeigeGeloescht(bool geloescht);
    void doppelklick();
    void leereEingaben();
    void zeigeMelder(const MeldungMelder& m);
    MelderFelder melder() const;
    MeldungEingabe eingabe() const;
    const db::Row* aktuelleZeile() const;
    void neu();
    void aendern();
    bool speichern();
    void loeschen();
    void abbruch();
    void kontakt();
    void mangelBeseitigt();
    void aufgaben(bool vorherSpeichern);
    void vorlage();
    void wiederherstellen();
    void zeigeBild(const QString& name, bool objekt = false);
    void bildNeu(bool kamera);
    void bildLoeschen();

    core::TDataModule01& dm_;
    MeldungKontext k_;
    MeldungKopf kopf_;
    QChar v_stat = QLatin1Char('B');
    int meldung_ = 0, kontakt_ = 0;
    core::GelesenerSatz melderGelesen_;   // the reporter row as loaded
    core::GelesenerSatz gelesen_;   // the report shown, as read
    core::FeldBindung bindung_{QStringLiteral("VAKO020")};   // its texts: one left alone is saved as read
    bool geaendert_ = false, laden_ = false;
    bool einfuegen_ = false;   // the row is new (mode N, or a take-over shown as E)
    QString gemerkteArt_;      // the inspection kind current when the last new report was started
    QString objektKlasse_, objektBild_;
    // a picture shown: its picture folder as configured and its name there, its path for the existence check
    struct GezeigtesBild {
        QString ordner, name, pfad;
    };
    GezeigtesBild bild_;          // the report picture shown
    GezeigtesBild letztesBild_;   // the last picture shown, report's or object's

    core::GridModel* model_ = nullptr;
    QTableView* wwDBGrid020 = nullptr;
    QLabel *Lbl_Bez_1 = nullptr, *Lbl_Bez_2 = nullptr, *LblObjektIdNr = nullptr, *PVStatus = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* wwDBEd_BKText = nullptr;
    QPlainTextEdit* wwDBRE_Befund = nullptr;
    core::DatumFeld* wwDBEd_PrfDatum = nullptr;
    QButtonGroup* RGBewertung = nullptr;
    QLineEdit *ed_mnname = nullptr, *ed_mvname = nullptr, *ed_mtel1 = nullptr, *ed_mtel2 = nullptr, *ed_mfax = nullptr,
              *ed_mmail = nullptr, *ed_mstrasse = nullptr, *ed_mplz = nullptr, *ed_mort = nullptr;
    QPushButton *wwNav_Close = nullptr, *wwNav_Insert = nullptr, *wwNav_Edit = nullptr, *wwNav_Post = nullptr, *wwNav_Delete = nullptr,
                *wwNav_Cancel = nullptr, *wwNav_Rep = nullptr, *wwNav_Aufgaben = nullptr, *BtnAdrSuche = nullptr, *BtnAufgaben = nullptr,
                *SBtn_Befund = nullptr, *BtnEntLoe = nullptr, *BtnKamera = nullptr, *BtnBildNeu = nullptr, *BtnBildLoe = nullptr,
                *BtnBildAnzeige = nullptr;
    QLabel *ImgBefund_01 = nullptr, *ImgObj = nullptr, *PObjBild = nullptr;
    QLabel *lblErst = nullptr, *lblAend = nullptr, *lblLoe = nullptr, *lblLoeTitel = nullptr;
    QLabel* Ampel_Befund[4] = {};
    QLineEdit* DBEd_BildNr = nullptr;
};

} // namespace findings
