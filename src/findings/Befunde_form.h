#pragma once
#include <QDialog>

#include "findings/Befund_Aufrufe_form.h"
#include "findings/SPP_BefundeArt.h"
#include "core/TableDataset.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace core { class DatumFeld; class GridModel; }

namespace findings {

// "Objekt-Befund": the findings of one object with the kind of check behind each; a save fills the
// object's columns of that kind.
class TFrm_Befunde : public QDialog {
    Q_OBJECT
public:
    TFrm_Befunde(core::TDataModule01& dm, const ArtKontext& k, QWidget* AOwner = nullptr);
    // arguments "VStatus", "PArt", "u_lfdnr010", "u_lfdnr020", "u_sppname", "u_objname", "u_objid",
    // "aktprf_datum", "akt_objart"; results "b_Befund", "befund_fehlerklasse", "befund_ordnr"
    static void registerWindow();

    bool b_Befund = false;
    int befund_fehlerklasse = -1;
    int befund_ordnr = -1;

protected:
    void reject() override;

private:
    void leseListe(int auswahl);
    // Shows the current row; false when typed input was kept after the question (the fields stay).
    bool zeigeZeile();
    void setzeModus(QChar m);
    void setzeAmpel(int klasse);
    void zeigeArt(const QString& art);
    void leereEingaben();
    void zeigeMelder(const Melder& m);
    MelderFelder melder() const;
    void zeigeStempel(const db::Row* r);
    ArtEingabe eingabe() const;
    const db::Row* aktuelleZeile() const;
    int platz() const;
    void neu();
    void neuerBefund();
    // A finding not stored yet: "Neu", or one taken over from an earlier row and edited in change mode.
    bool ungespeichert() const { return v_stat == QLatin1Char('N') || (v_stat == QLatin1Char('E') && befund_ <= 0); }
    void aendern();
    bool speichern();
    void loeschen();
    void wiederherstellen();
    void abbruch();
    void doppelklick();
    // Changing a stored finding: the kind text becomes the finding's own.
    void eigeneArt(const db::Row& befund);
    void zustand(QCheckBox* cb, const QString& text);
    void vorlage();
    void aufgaben();
    void zeigeBild(const QString& name);
    void bildNeu(bool kamera);
    void bildLoeschen();
    bool eventFilter(QObject* o, QEvent* e) override;

    core::TDataModule01& dm_;
    ArtKontext k_;
    QString artText_;
    QChar v_stat = QLatin1Char('B');
    int befund_ = 0;
    core::GelesenerSatz gelesen_;   // the finding shown, as read
    core::FeldBindung bindung_{QStringLiteral("VAKO020")};   // its texts: one left alone is saved as read
    int melderFuer_ = -1;   // the finding whose reporter the reporter fields show
    core::GelesenerSatz melderGelesen_;   // that reporter's row as loaded
    int platz_ = 0;
    bool geaendert_ = false, laden_ = false, reaktiviert_ = false;
    QString objektKlasse_;

    core::GridModel* model_ = nullptr;
    QTableView* wwDBGrid020 = nullptr;
    QLabel *Lbl_Bez_1 = nullptr, *Lbl_Bez_2 = nullptr, *LblObjektIdNr = nullptr, *PVStatus = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* wwDBEd_BKText = nullptr;
    QPlainTextEdit* wwDBRE_Befund = nullptr;
    core::DatumFeld* wwDBEd_PrfDatum = nullptr;
    QGroupBox *RGPruefArtBox = nullptr, *RGBewertungBox = nullptr;
    QButtonGroup *RGPruefArt = nullptr, *RGBewertung = nullptr;
    QCheckBox *CBEntfernt = nullptr, *CBGesperrt = nullptr;
    QLabel* Ampel_Befund[4] = {};
    QLineEdit *DBEd_Erst = nullptr, *DBEd_Aend = nullptr, *DBEd_Loe = nullptr, *DBEd_Geprueft = nullptr, *DBEd_Gedruckt = nullptr,
              *DBEd_Start = nullptr, *DBEd_Ende = nullptr, *DBEd_BildNr = nullptr, *DBEd_ErstKenn = nullptr, *DBEd_AendKenn = nullptr,
              *DBEd_LoeKenn = nullptr;
    QLineEdit *ed_mname = nullptr, *ed_mnname = nullptr, *ed_mtel1 = nullptr, *ed_mtel2 = nullptr, *ed_mfax = nullptr, *ed_mmail = nullptr,
              *ed_mstrasse = nullptr, *ed_mplz = nullptr, *ed_mort = nullptr;
    QPushButton *wwNav_Close = nullptr, *wwNav_Insert = nullptr, *wwNav_Edit = nullptr, *wwNav_Post = nullptr, *wwNav_Delete = nullptr,
                *wwNav_Cancel = nullptr, *SBtn_Befund = nullptr, *BtnEntLoe = nullptr, *BtnAufgaben = nullptr, *BtnKamera = nullptr,
                *BtnBildNeu = nullptr, *BtnBildLoe = nullptr;
    QLabel* ImgBefund_01 = nullptr;
};

} // namespace findings
