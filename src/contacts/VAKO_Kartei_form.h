#pragma once
#include <QDate>
#include <QDialog>
#include <functional>

#include "contacts/VAKO_Kartei.h"
#include "contacts/VAKO_Kartei_Fakt.h"
#include "core/EditState.h"
#include "core/FeldBindung_form.h"
#include "core/WindowRegistry.h"

class QAbstractButton;
class QCalendarWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTableView;

namespace contacts {

extern const QString kKarteiVerwerfenFrage;   // "Verarbeitungs-Frage: ... verwerfen?"

class KarteiFaktPanel;
class KarteiModel;

// "Vorgangs-Dokumentation": the record card. The journal of one contact, object, playground or class, or
// of the whole installation, with entry input and tickets; in the business databases beside it the
// contact's billing positions. Create it, then exec(); it hands nothing back.
class TFrmVAKO_Kartei : public QDialog {
    Q_OBJECT
public:
    TFrmVAKO_Kartei(core::TDataModule01& dm, int u_lfdnr001, int u_lfdnr005, int u_lfdnr010, int u_lfdnr010A, int u_lfdnr030,
                    int u_lfdnr061, const QString& u_btnwkz, const QString& u_vorlage, const QString& u_gesamt,
                    QWidget* AOwner = nullptr, const QString& u_zuordnung = {});
    ~TFrmVAKO_Kartei() override;

    // Class "TFrmVAKO_Kartei" with the arguments u_lfdnr001 .. u_gesamt, in this order, and optionally
    // u_zuordnung, the catalogue u_lfdnr030 numbers ("" objects, core::kZuordnungMaterial).
    static void registerWindow();

    // For tests: the rows of the entry list and the card's contact.
    db::Rows eintraege() const;
    int kontakt() const { return sel_lfdnr001; }

public Q_SLOTS:
    void reject() override;   // the close box and "Beenden"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    enum class Feld { Keins, FilterKontakt, FilterMA, FilterArt, FilterAtr, EingabeMA, EingabeArt, EingabeAtr, FaktMA, FaktAtr };

    // building (VAKO_Kartei_form_aufbau.cpp)
    void buildUi();
    QWidget* buildKopf();
    QWidget* buildNavigator();
    QWidget* buildEingabe();
    QWidget* buildFilter();
    QWidget* buildTickets();
    QWidget* buildPickliste();

    // views and lists (VAKO_Kartei_form.cpp)
    void verbinden();
    void startKopfZeigen(int u001, int u010, int u030, const QDate& heute);
    void aktivieren();
    int ladeListen();
    int ladeEintraege(const KarteiAbfrage& a);
    void spaltenBreiten();
    KarteiSicht sicht() const;
    KarteiAbfrage nurKontakt(int kontakt) const;
    bool gesamtAktiv() const;
    const db::Row* aktuelleZeile() const;
    void zeilenWechsel();
    void doppelklick();
    void kontaktKopfZeigen(int lfdNr001);
    void objektKopfZeigen(int platz, int objekt);
    void gesamt();
    void vorlage();
    void eigene();
    void filterKnopf();
    void filterSetzen();
    void filterLoeschen();
    void filterAufheben();
    void fakturaWechsel();
    // `eingabeBehalten`: the card side keeps the entry typed there (the user only visited the billing side).
    void setModus(QChar m, bool eingabeBehalten = false);
    FaktFilter faktFilter() const;
    void fuehreFaktFilter();
    // The billing input belongs to one contact: false when it must stay with its contact (typed input kept).
    bool fakturaFuer(int kontakt);
    bool fakturaGetipptFuerAndere(int kontakt);   // typed billing input of another contact than `kontakt`
    void fakturaVerwerfen();
    void ohneFaktura();   // the card without a contact: no billing side
    void zeigeFaktGrid(bool zeigen);
    void splitterBreite();
    void splitterBewegt();

    // entry input (VAKO_Kartei_form_eingabe.cpp)
    void verbindeEingabe();
    void eingabeZuruecksetzenFenster();
    void eingabeZuruecksetzen(bool presets);
    void eingabeBeginnen();
    KKEingabe eingabe() const;
    void speichern();
    void verwerfen();
    bool oeffneEintrag(int lfdNr);
    void loeschen();
    void loeschenAusListe();
    void vorlageEntfernenAusListe();
    void ticketsLaden(int ticket, int kontakt = -1);   // -1: the selected entry's contact
    void ticketDoppelklick();
    void ticketSchliessenNach(int ticket);
    void kontaktSuchen();
    void notizen();
    void angebotZeigen();
    bool datumVerlassen(QLineEdit* e, bool leerHeute);
    bool zeitVerlassen(QLineEdit* e);
    void artPruefen();
    bool maPruefen(QLineEdit* e, QLabel* name, Feld pickFeld);
    bool atrPruefen(QLineEdit* e, bool meldung);
    void setzeSpeichernAktiv();
    void markiere(bool kk);

    // pick list
    void zeigePickliste(Feld f, QWidget* neben, const QString& getippt = {});
    void uebernimmPickzeile();
    void versteckePickliste();
    void auftragGewaehlt(const QString& atrNr, const QString& bezeichnung, int lfdNr061);
    bool kalenderFeld(QObject* o) const;

    // other windows; each returns to the card's activation steps
    int oeffne(const core::WindowCall& call);
    void oeffneAuftrag();
    void oeffneRechnung();
    void oeffneDokuVw();
    void oeffneKuerzel();
    void oeffneKStamm();
    void oeffneZahEin();
    void liste();

    QStringList kopfZeilen() const;
    void kopf(const QString& z1, const QString& z2);

    core::TDataModule01& dm_;
    KarteiPicklisten picklisten_;
    QHash<QString, QColor> farben_;
    bool farbenGeladen_ = false;

    // card state
    int sel_lfdnr001 = 0, sel_lfdnr005 = 0, sel_lfdnr010 = 0, sel_lfdnr010_A = 0, sel_lfdnr030 = 0, sel_lfdnr061 = 0;
    QString sel_zuordnung;
    QString s_btnwkz, s_vorlage;
    bool b_gesamt = false, b_vorlage_allg = false, b_eigene = false, b_filter = false, b_faktura = false, b_nurOffene = false;
    QDate s_vorlagebis;
    QChar c_verarb = QLatin1Char('K');
    // The entry input (VAKO011: 'B', 'I' a new row begun, 'E' an entry open) and the billing input
    // (VAKO060), each with its typed mark; both stay open for a new row while browsing.
    core::EditStates eingaben_{core::Bearbeitungsrechte::alle(), true};
    bool eingepasst_ = false;   // fitted into the screen with the frame the window system gave it
    core::EditState& eintrag() { return eingaben_[QStringLiteral("VAKO011")]; }
    const core::EditState& eintrag() const { return std::as_const(eingaben_)[QStringLiteral("VAKO011")]; }
    core::EditState& faktura() { return eingaben_[QStringLiteral("VAKO060")]; }
    int faktKontakt_ = -1;   // the contact of the billing input, -1 before the billing side is first filled
    bool geschaeft_ = false;
    core::FeldBindung bindung_{QStringLiteral("VAKO011")};   // the entry's text fields
    KKEingabe offen_;            // the opened entry (edit state 'E')
    int eingabeMA_ = 0;          // the entry's staff member as its field names it; picks for other fields leave it
    int gesuchterKontakt_ = 0;   // the contact searched for the entry on a card without one; the card stays as it is
    int eingabeKontakt() const { return sel_lfdnr001 > 0 ? sel_lfdnr001 : gesuchterKontakt_; }
    bool angebot_ = false;
    KarteiAbfrage letzteAbfrage_;
    bool splitterSetzen_ = false;

    // remembered presets
    QDate remDatum_;
    QString remMA_, remMAName_, remAtr_ = QStringLiteral("0"), remAtrBez_;
    int remLfdNr005_ = 0;
    Feld pickFeld_ = Feld::Keins;
    QLineEdit* kalenderFeld_ = nullptr;
    bool laden_ = false;

    // widgets
    QLabel *LblKunde_01 = nullptr, *LblKunde_02 = nullptr, *ImgACHTUNG = nullptr, *ImgSTOP = nullptr, *PZeiger = nullptr,
           *LblProdukt = nullptr, *LblPlatzNr = nullptr, *LblObjNr = nullptr, *LblModus = nullptr, *LblAnzahl = nullptr;
    QFrame *PObjNr = nullptr, *PVStatus = nullptr;
    QPushButton *DBN_Beenden = nullptr, *DBN_Auftrag = nullptr, *DBN_Filter = nullptr, *DBN_Liste = nullptr,
                *DBN_Rechnung = nullptr, *DBN_DokuVW = nullptr, *DBN_Kuerzel = nullptr, *DBN_Param = nullptr,
                *DBN_Vorlage = nullptr, *DBN_Eigene = nullptr, *DBN_Notiz = nullptr, *DBN_KStamm = nullptr,
                *DBN_Gesamt = nullptr, *DBN_ZahEin = nullptr, *DBN_Aktualisieren = nullptr, *BtnDok_Leist = nullptr,
                *BtnKom = nullptr, *BtnAnzPrf = nullptr;
    QSplitter* splitter_ = nullptr;
    QTableView* wwDBG011 = nullptr;
    KarteiModel* model_ = nullptr;
    KarteiFaktPanel* fakt_ = nullptr;
    QStackedWidget* unten_ = nullptr;
    QMenu* popup_ = nullptr;

    // entry input
    QWidget* PKKEingabe = nullptr;
    QLineEdit *EdDokDat = nullptr, *EdSA = nullptr, *EdDokText = nullptr, *EdAtrNr_K = nullptr, *EdMANR_k = nullptr,
              *EdVorDat = nullptr, *EdErlDat = nullptr, *EdKontakt = nullptr, *EdTicketNr = nullptr, *EdZeitVon_K = nullptr,
              *EdZeitBis_K = nullptr;
    QLabel *LblEingabe = nullptr, *LblAtrBez_K = nullptr, *LblMAName_K = nullptr, *lblkontakt = nullptr, *ImgPDF = nullptr;
    QPushButton *BtnSpeichern = nullptr, *BtnVerwerfen = nullptr, *BtnLoeschen = nullptr, *BtnSuchKontakt = nullptr,
                *BtnTicketNeu = nullptr, *BtnDelTNr = nullptr, *BtnZeitVon = nullptr, *BtnZeitBis = nullptr;
    QCalendarWidget* Kalender = nullptr;
    QList<QLineEdit*> faktDaten_;   // service date and the re-billing's new service date

    // filter panel
    QFrame* PFilter = nullptr;
    QLineEdit *EdFArt = nullptr, *EdFMA = nullptr, *EdFAtr = nullptr, *EdFDokVon = nullptr, *EdFDokBis = nullptr,
              *EdFVorVon = nullptr, *EdFVorBis = nullptr, *EdFErlVon = nullptr, *EdFErlBis = nullptr, *EdFInhalt = nullptr,
              *EdFKontakt = nullptr;
    QLabel *LblFArt = nullptr, *LblFMA = nullptr, *LblFAtr = nullptr, *LblFKontakt = nullptr, *LblFKontaktCap = nullptr;
    QCheckBox* CBGeloeschte = nullptr;

    // tickets
    QFrame* PTicketUebersicht = nullptr;
    QTableView* DBGTickets = nullptr;
    core::GridModel* ticketModel_ = nullptr;
    QRadioButton *RBOffene = nullptr, *RBAlle = nullptr;
    int ticketVorschlag_ = 0;    // the number "Ticket neu" proposed; the save draws the real one

    // pick list
    QFrame* PDBGQuery = nullptr;
    QTableView* DBGQuery = nullptr;
    core::GridModel* pickModel_ = nullptr;
    QPushButton* BtnPickAbbrechen = nullptr;
};

} // namespace contacts
