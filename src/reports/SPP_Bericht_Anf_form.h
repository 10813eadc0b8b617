#pragma once
#include "reports/SPP_Bericht_Anf.h"
#include "reports/SPP_Bericht_Lauf.h"
#include "reports/SPP_Bericht_form.h"

#include <QDialog>
#include <QVariantMap>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableWidget;
class QTreeView;
class QTreeWidget;

namespace core {
class DatumFeld;
class GridModel;
struct TDataModule01;
}

namespace reports {

// The report request: list kind, order, period, class range, status and sort; the playgrounds of the
// choice on the left, the objects or findings of the playground in hand on the right.
class TFrm_SPP_BerichtAnford : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_BerichtAnford(core::TDataModule01& dm, QChar u_liart, int u_SPPNr, const QString& u_atrnrs, const QString& u_datvon,
                           const QString& u_datbis, int u_fkbereich, QWidget* AOwner = nullptr);
    ~TFrm_SPP_BerichtAnford() override;
    static void registerWindow();

    QChar h_Liart = QLatin1Char('M');
    QString prf_stat_von, prf_stat_bis;
    QString h_atrbezeichnung, h_atrnrs;
    int i_sonder = 0;
    QString s_part;
    int ausf_ma = 0;
    bool b_mitplatz = false, b_dru_alle = false, b_abbruch = false;
    int akt_spp = 0;

    // The selection as the lists read it now.
    AnfAuswahl auswahl() const;

    // The print run: what it did last, reports printed in this dialog, whether the lists go to the server.
    QList<LaufSchritt> letzterLauf;
    int i_gedruckt = 0;
    bool b_serverkopie = false;
    // Replaceable for tests: the screen preview, the printer, the clock, a step between two playgrounds.
    std::function<TFrmSPP_Bericht_Druck::Vorschau(const report::Document&, const QString&)> vorschau;
    std::function<bool(const report::Document&, const QString& dokumentName)> druckeDokument;
    std::function<QDateTime()> jetzt;
    std::function<void(int)> zwischenSchritt;

protected:
    void showEvent(QShowEvent* e) override;
public:
    void done(int r) override;

private:

private:
    struct Gruppe {
        QGroupBox* box = nullptr;
        QButtonGroup* knoepfe = nullptr;
    };
    Gruppe gruppe(const QString& name, const QString& titel, const QStringList& eintraege, int spalten);
    static int wahl(const Gruppe& g);
    static void setzeWahl(const Gruppe& g, int i);
    void buildUi();
    QWidget* baueRechts();
    void verbinde();

    bool einrichten();
    bool kundeWaehlen();
    void kundenZeile();
    void normalesLayout(bool normal);
    void artGewaehlt(QChar art, bool laden);
    void auftragVergessen();
    void auftragWaehlen();
    void ohneAuftrag();
    bool mitAuftrag() const;
    void zeitraumGewaehlt();
    void klassenGewaehlt();
    void datumGeaendert();
    void sortGewaehlt();
    void statusGewaehlt();
    bool datenGueltig();

    // Left tree.
    enum class Links { Plaetze, PlaetzeMitBefunden, AuftragsPlaetze, DatierteAuftragsPlaetze, PlaetzeDesAuftrags,
                       PlaetzeMitBefundenDesAuftrags, AuftragsInhalt };
    void ladeLinks(Links l);
    void platzGeklickt();
    // Right tree.
    void ladeRechts(const core::GridQuery& q, const QString& anzeige, const QString& zustand, bool baum, bool zaehlen);
    void berichtsDaten(const db::Row& row);
    void platzObjekteLaden(int platz);
    void klassenWaehlen();
    void klassenEntfernen(int zeile);
    void klassenObjekteLaden();
    void drucken();
    bool schonGedruckt(const db::Row& platzZeile);
    void abbrechen();
    enum class Ausgabe { DruckerUndPdf, NurPdf, Vorschau };
    Ausgabe ausgabe() const;
    void platzBerichte(QChar art);
    LaufSchritt einzelVorschau(BerichtsLauf& lauf, const db::Row& z, QChar art);
    db::Row platzZeileVon(int platz) const;
    void listeAusgeben(QChar art);
    void maengelTitel(const db::Row& platzZeile);
    void auftragsInhaltDrucken();
    void serverKopie(const QString& pdf, bool pruefliste);
    void ablageMelden();
    TFrmSPP_Bericht_Druck::Vorschau vorschauZeigen(const report::Document& doc, const QString& vorschlag);
    bool druckerAusgabe(const report::Document& doc, const QString& dokumentName);

    core::TDataModule01& dm_;
    AnfKontext k_;
    QChar ueb_liart;
    int ueb_spp;
    QString ueb_atrnrs, ueb_datvon, ueb_datbis;
    bool eingerichtet_ = false;
    Links links_ = Links::Plaetze;
    int linksZeile_ = -1;
    QStringList abgelegt_;   // the PDF files the print run wrote
    bool keinDrucker_ = false;   // the run found no printer for its paper copies

public:
    QPushButton *BtnBeenden, *BtnAbbruch, *BtnDruck, *PKIdent, *Btn_AtrSuch, *BtnOhneAtr, *BtnObjektsuche, *BtnExp;
    Gruppe RG_Drucker, RGBerichtStatus, RGPrfDatum, RGFehlerklasse, RGSort;
    QLabel *lblAnzSPP, *lblAnzSPPText, *lblanzObj, *PKunde, *Lbl_SPP, *Lbl_SPP_Ort, *lbl_ObjId, *Lbl_SPP_Nr, *Lbl_PrfArt, *lbl_maname,
        *lbl_prfdatum, *PHinweis, *PTitelTreeView, *lblatrmanr, *PAuftragNr;
    QTreeView* dxDBTreeView2;
    QTreeWidget *dxDBTreeView1, *OTreeView1;
    QRadioButton *RBPruefLi, *RBErgLi, *RBObjListe, *RBMaengel, *RBBMLi, *RBPflegeLi, *RBSonderLi, *RBAtrInhalt;
    QSplitter* PBaeume;
    QFrame *PAuftrag, *PKlasse, *PListenArt, *PDatum, *PLinks, *PLabels;
    QCheckBox *CBAlle, *CBHighQuality;
    core::DatumFeld *DTP_Von, *DTP_Bis;
    QTableWidget* SGOKlassen;
    core::GridModel* Qry_SPP;
    db::Rows Qry_Liste1;   // the rows of the right tree, handed to the report forms
};

} // namespace reports
