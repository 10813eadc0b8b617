#pragma once
#include <QDialog>
#include <QList>
#include <optional>
#include <utility>

#include "core/EditState.h"
#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"
#include "db/Connection.h"
#include "playgrounds/ObjektBezug.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_Berichte.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolButton;

namespace core { class GridModel; struct GridStyle; struct WindowCall; struct WindowResult; }

namespace playgrounds {

class BefundeSeite;
class BeschreibungPanel;
class BilderPanel;
struct BildBefehlRahmen;
class SchildBildPanel;
class ZusatzSeite;
class ObjektSeite;

// Icons drawn by the program: the traffic light of a step of ampelStufe (0 neutral, 1 green, 2 yellow,
// 3 red, 8 locked, 9 removed, 10 deleted), the inspector's-hint mark, and the images 97 ("Objekte")
// and 99 ("Plätze") of the list switch. Each is made once; the same step gives the same icon.
QIcon ampelBild(int stufe);
QIcon hinweisBild();
QIcon auswahlBild(bool objekte);

// The playground and object form: the list of the customer's playgrounds (or of one playground's
// objects), the record shown beside it with its pages, and new/edit/save/delete of a record.
class TFrm_SPP_Objekte_2 : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_Objekte_2(core::TDataModule01& dm, int spp_nr, int obj_nr, QChar OArt, QChar VArt, QChar PArt,
                       bool u_childli, bool u_entf, QWidget* AOwner = nullptr);
    ~TFrm_SPP_Objekte_2() override;

    static void registerWindow();

    int Erg_LfdNr = 0;   // the row shown when the form closed

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // frame and lists (SPP_Objekte_2_form.cpp)
    void buildUi();
    QWidget* baueListe();
    QWidget* baueKopf();
    void titelSetzen();
    void listeLesen(int lfdNr = 0);
    void zeigeZeile(int row);
    void befehleSetzen();
    bool offenFuerEingabe() const;
    bool seitenGesichert();
    bool darfWechseln();
    core::GridStyle zeilenStil(const db::Row& r, int spalte) const;
    void listenKlick(const QModelIndex& index);
    void zurueckZurZeile();
    void sortieren(int index);
    void setzeSortierung(int index);
    void nachEntloeschen();
    void listeFuer(int lfdNr, int gruppe);
    void sortierPanel();
    void zuObjekten(int row);
    void zuPlaetzen();
    void auswahlKlick();
    void suchen();
    void ortsteileWaehlen();
    void ortsteileUebernehmen(bool alle);
    void reihenfolge();
    void pruefCheck();
    void buerger();
    void drucken();
    void statistik();
    core::WindowResult oeffne(const core::WindowCall& call);
    void seiteEinsetzen(ObjektSeite* s, const QString& titel, QWidget* tab = nullptr);

    // record-card list, reports, documents, record card (SPP_Objekte_2_form_seiten.cpp)
    QWidget* baueKarteiListe();
    QWidget* baueBerichte();
    QWidget* baueDokumente();
    void karteiListe();
    void berichteLesen();
    void dokumenteLesen();
    void dokumentenVerwaltung();
    void dokumentAblegen();
    void karteiOeffnen();
    void dateiWahl(const DateiWahl& w);

    // record, pages and commands (SPP_Objekte_2_form_satz.cpp)
    QWidget* baueHaupt();
    QWidget* baueDetails();
    void anzeigen(int lfdNr);
    void leeren(bool auchKopf = true);
    void kopfZeigen();
    void seiteZeigen();
    void seitenWechsel(int index);
    void felderOffen(bool offen);
    void kategorieFuellen();
    void objektklasseFuellen();
    void fallschutzFuellen(bool aufklappen);
    void ortsteilFuellen();
    void klassenWahl();
    void artikelWahl();
    void entloeschen();
    void flurnummern();
    void flurnummernVerwalten();
    bool vorUmzug();
    void umzug();
    void platzUmzug();
    void anlegen();
    void aendern();
    bool speichern();
    void abbrechen();
    void abbrechenOhneFrage();
    void loeschen();
    void schliessen();
    ObjektEingabe eingabe() const;
    ObjektBezug bezug() const;
    bool extern_() const;
    BildBefehlRahmen bildRahmen();
    bool laedt() const { return laden_; }

    core::TDataModule01& dm_;
    ObjekteAufruf aufruf_;
    ListenAuswahl auswahl_;
    core::EditStates states_;
    bool rechtOk_ = false;        // "Objekte-Vw" was granted at creation (b_tms)
    bool geoeffnet_ = false;      // the set-up ran once
    bool beendet_ = false;        // the log-in row of the function is removed
    int aktNr_ = 0;               // the row shown (akt_objekt)
    int aktSpp_ = 0;              // its playground (akt_spp)
    int aktZeile_ = -1;           // its index in the list
    bool laden_ = false;
    std::optional<db::Row> satz_; // the record shown
    std::optional<db::Row> adresse_gelesen_;   // its playground's site address as shown
    QString platzName_;           // the playground of the record (LblPlatz)
    int neuArt_ = 1;              // kind of a record being inserted

    // list side
    core::GridModel* modell_ = nullptr;
    QTableView* Liste = nullptr;
    QLabel* PHinweis = nullptr;
    QFrame* PSort = nullptr;
    QButtonGroup* RGSortObj = nullptr;
    QFrame* POrtsteile = nullptr;
    QListWidget* CLB_OT = nullptr;
    QSplitter* teiler_ = nullptr;
    int listenBreite_ = 0;   // the list with all its columns

    // navigator
    core::Navigator nav_;
    QPushButton *BtnAuswahl = nullptr, *BtnLoeschen = nullptr, *BtnReihenf = nullptr, *BtnDrucken = nullptr,
                *BtnBuerger = nullptr, *BtnOT = nullptr, *BtnSortierung = nullptr, *BtnBerichte = nullptr,
                *BtnAufgabenListen = nullptr, *BtnCheck = nullptr;
    QLabel* PStatus = nullptr;

    // record header
    QWidget* P_ObjektDaten = nullptr;
    QFrame* PKopf = nullptr;
    QLabel *LblPlatz = nullptr, *lblGeraet = nullptr, *lblObjektArt = nullptr, *PZeiger = nullptr,
           *lblPosition = nullptr, *LblObjektAnzahl = nullptr, *lblFK_O = nullptr, *ImgAmpel_O = nullptr,
           *lblSperrHinweis = nullptr, *PKundenDB = nullptr;

    // page "Objekt"
    QTabWidget* PageControl1 = nullptr;
    QLineEdit *EdBezeichnung = nullptr, *EdStandort = nullptr, *EdIdent = nullptr, *EdKlasse = nullptr,
              *EdReihenfolge = nullptr, *EdOrtOT = nullptr, *EdKoordN = nullptr, *EdKoordO = nullptr,
              *EdEntfernt = nullptr;
    QComboBox *PLATZKATEGORIE = nullptr, *OBJEKTKLASSE = nullptr, *FALLSCHUTZ = nullptr;   // EdKlasse: OBJEKTKLASSE's edit
    QToolButton *SB_Fallschutz = nullptr, *BtnObjektsuche = nullptr, *BtnKunde = nullptr;
    // the object's customer: chosen anew only while the stored one is gone (old data)
    QLineEdit* EdKunde = nullptr;
    QLabel* LblKunde = nullptr;
    bool kundeFehlt_ = false;
    void kundeWaehlen();
    QPushButton* BtnArtikel = nullptr;
    QLabel *lblKlassenTitel = nullptr, *Lbl_Hauptklasse = nullptr, *lbloklasse = nullptr, *lblLetzterBefund = nullptr,
           *ImgAmpel_B = nullptr, *lblEntfernt = nullptr, *lblErstellt = nullptr, *lblGeaendert = nullptr,
           *lblGeloescht = nullptr, *LblUmzug = nullptr;
    QWidget *PFallschutz = nullptr, *PLetzterBefund = nullptr, *PUmzug = nullptr;
    QPushButton *BtnUmzug = nullptr, *BtnPlatzUmzug = nullptr, *BtnGPS = nullptr, *BtnKarte = nullptr, *BtnLageplan = nullptr;
    QCheckBox *CBZaehler = nullptr;

    // page "Details"
    QLineEdit *EdStrasse = nullptr, *EdZusatz = nullptr, *EdPlz = nullptr, *EdOrt = nullptr;
    QComboBox* CB_AdrOZusatz = nullptr;

    // record card, reports, documents
    core::GridModel *kartei_ = nullptr, *berichte_ = nullptr, *dokumente_ = nullptr;
    QTableView *wwDBG011 = nullptr, *DBG091 = nullptr;
    QLabel *lblAnzBerichte = nullptr, *lblKeineDokumente = nullptr, *lblHKlasse = nullptr;
    QCheckBox *CBDokKlasse = nullptr, *CBDokHKlasse = nullptr;

    QList<std::pair<QString, QLineEdit*>> felder_;    // record fields by column
    core::FeldBindung bindung_{QStringLiteral("VAKO010")};   // those the user types: one left alone is saved as read
    QList<std::pair<QString, QLineEdit*>> adresse_;   // address fields by column
    struct Seite {
        QString titel;
        ObjektSeite* seite;
        QWidget* tab;     // the tab it sits on (itself, or the page it is part of)
        int gezeigt = -1; // the record last handed to it
    };
    QList<Seite> seiten_;   // pages with rows of their own
    BeschreibungPanel* beschreibung_ = nullptr;
    BilderPanel* bilder_ = nullptr;
    SchildBildPanel* schild_ = nullptr;
    QWidget* PFlurNr = nullptr;
    QLabel* lblKeineFlurNr = nullptr;
    core::GridModel* flur_ = nullptr;
    QTableView* wwDBG032 = nullptr;
    BefundeSeite* befunde_ = nullptr;
    ZusatzSeite* zusatz_ = nullptr;
};

} // namespace playgrounds
