/*
 * Runs the window that lists the entries of a contact, an object or all contacts, with an input
 * for one entry below and, where the database has billing, the contact's positions beside the
 * list. The sel_ members say what the card stands on; sicht() turns them and the view switches
 * into the query that ladeEintraege() runs and remembers. c_verarb tells which input is shown, 'K'
 * for the entry and 'F' for billing, and b_faktura whether billing applies now. Row changes,
 * double-clicks and returning windows can all alter the selection, so typed input is checked
 * before another contact takes over.
 */
#include "contacts/VAKO_Kartei_form.h"

#include "contacts/VAKO_KKLi_form.h"
#include "contacts/VAKO_Kartei_Fakt_form.h"
#include "contacts/VAKO_Kartei_model.h"
#include "contacts/Vako_Kunden_Tabs.h"
#include "core/Befugnis.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"
#include "core/ITB_Func.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_ZFkt_SPP.h"
#include "platform/MessageService.h"
#include "platform/DateText.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

namespace contacts {

using core::WindowCall;
using core::WindowRegistry;
using platform::MessageService;

namespace {
const QString kKeinTreffer =
    QStringLiteral("Hinweis zur Selektion:\r\n\r\nEs wurde kein der Vorgabe entsprechender Datensatz gefunden.");
const QString kFremdesObjekt = QStringLiteral(
    "Hinweis:\r\n\r\nÄnderungen zu Einträgen eines Objekts sind nur dann zulässig, wenn Sie die Karteikarte direkt aus "
    "diesem Objekt heraus aufrufen!");
const QString kGesamtFrage = QStringLiteral(
    "ACHTUNG Verlassen OHNE Speichern?:\r\n\r\nSind Sie sich SICHER, daß Sie eventuell durchgeführten Eingaben VERWERFEN wollen?");
const QString kKeineFakturaExtern = QStringLiteral("Hinweis:\r\n\r\nKeine Faktura auf dem externen Arbeitsplatz!");

// An invalid colour, as from {}, empties the style sheet and brings the normal look back. The
// whole sheet is replaced, so a widget with other style rules would lose them here.
void faerbe(QWidget* w, const QColor& c) {
    w->setStyleSheet(c.isValid() ? QStringLiteral("color: %1;").arg(c.name()) : QString());
}

QDate datum(const QLineEdit* e) { return platform::dateFromText(e->text()); }
} // namespace

TFrmVAKO_Kartei::TFrmVAKO_Kartei(core::TDataModule01& dm, int u_lfdnr001, int u_lfdnr005, int u_lfdnr010, int u_lfdnr010A,
                                 int u_lfdnr030, int u_lfdnr061, const QString& u_btnwkz, const QString& u_vorlage,
                                 const QString& u_gesamt, QWidget* AOwner, const QString& u_zuordnung)
    : QDialog(AOwner), dm_(dm), picklisten_(dm), sel_lfdnr001(u_lfdnr001), sel_lfdnr005(u_lfdnr005), sel_lfdnr010(u_lfdnr010),
      sel_lfdnr010_A(u_lfdnr010A), sel_lfdnr030(u_lfdnr030), sel_lfdnr061(u_lfdnr061), sel_zuordnung(u_zuordnung), s_btnwkz(u_btnwkz), s_vorlage(u_vorlage),
      b_gesamt(u_gesamt == QLatin1String("1")), geschaeft_(karteiGeschaeftsDb(dm.DBName)) {
    setObjectName(QStringLiteral("TFrmVAKO_Kartei"));
    setWindowTitle(QStringLiteral("Vorgangs-Dokumentation"));
    // In this database the view of all contacts is not offered, whatever the caller passed in
    // u_gesamt.
    if (dm_.DBName == QLatin1String("VEREIN_001")) b_gesamt = false;
    // buildUi() comes first because verbinden() and everything below it use the widgets.
    buildUi();
    verbinden();
    if (const QScreen* sc = QApplication::primaryScreen()) {
        const QRect r = sc->availableGeometry();
        // GLTBHeight is taken off the free height, but never below 600: 1040 free and 40 off gives
        // 1000, while 620 free would give 580 and is raised to 600.
        setGeometry(r.left(), r.top(), r.width(), std::max(600, r.height() - dm_.GLTBHeight));
    } else {
        resize(1280, 900);
    }
    const QDate heute = QDate::currentDate();
    remDatum_ = heute;
    PVStatus->setStyleSheet(QStringLiteral("QFrame#PVStatus { background: rgb(166,202,240); }"));
    // A date derived from u_vorlage opens the card with the Vorlage view already on, and the red
    // button shows that it can be switched off. The value 99 is tested separately below and limits
    // the view to open entries.
    if (const auto bis = vorlageBisAusVorgabe(u_vorlage, heute)) {
        b_vorlage_allg = true;
        s_vorlagebis = *bis;
        faerbe(DBN_Vorlage, Qt::red);
    }
    b_nurOffene = u_vorlage.trimmed() == QLatin1String("99");
    // The matching call with 0 is in reject(), so the pair brackets the time the card is open.
    core::APZTabelle(dm_, 1, QStringLiteral("Karteikarte"));
    BtnAnzPrf->setVisible(dm_.DBName == QLatin1String("VAKO_001"));
    if (!geschaeft_) {
        for (QWidget* w : std::initializer_list<QWidget*>{BtnDok_Leist, BtnKom, DBN_Notiz, DBN_Gesamt, DBN_Vorlage}) w->hide();
        DBN_Liste->setEnabled(false);
    } else {
        DBN_Gesamt->setVisible(b_gesamt);
        // Shown but disabled: gesamtAktiv() asks for both, so it is false at the start, the first
        // list is queried with the search name, and changing rows updates the header.
        DBN_Gesamt->setEnabled(false);
    }
    // staff preset: the logged-in user, whatever the caller passed
    sel_lfdnr005 = dm_.GlLfdNr005 >= 1 ? dm_.GlLfdNr005 : 0;
    remLfdNr005_ = sel_lfdnr005;
    remMA_ = maPersNr(picklisten_, sel_lfdnr005);
    remMAName_ = dm_.GlBenutzer;
    startKopfZeigen(u_lfdnr001, u_lfdnr010, u_lfdnr030, heute);
    DBN_KStamm->setEnabled(false);
    PObjNr->setVisible(sel_lfdnr010 > 0 || sel_lfdnr010_A > 0);
    LblPlatzNr->setText(QString::number(sel_lfdnr010_A));
    LblObjNr->setText(QString::number(sel_lfdnr010));
    eingabeZuruecksetzenFenster();
    LblModus->setText(QStringLiteral("Info (alle)"));
    EdDokDat->setText(platform::dateText(heute));
    // The lists come before aktivieren(), since selecting the last row can change sel_lfdnr001,
    // and aktivieren() decides from it whether the card has billing.
    ladeListen();
    if (dm_.DBName == QLatin1String("VAKO_001") && sel_lfdnr001 > 0) ticketsLaden(0);
    aktivieren();
    EdDokDat->setFocus();
}

TFrmVAKO_Kartei::~TFrmVAKO_Kartei() = default;

void TFrmVAKO_Kartei::registerWindow() {
    // The arguments are read by position, with the parent slipped in before the tenth. value()
    // yields an empty variant past the end of the list, so a shorter call gives 0 or an empty
    // string for the rest. The dialog lives on the stack until exec() returns, and its result is
    // the window's return code.
    WindowRegistry::add(QStringLiteral("TFrmVAKO_Kartei"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        TFrmVAKO_Kartei f(dm, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt(), a.value(4).toInt(),
                          a.value(5).toInt(), a.value(6).toString(), a.value(7).toString(), a.value(8).toString(), parent,
                          a.value(9).toString());
        return f.exec();
    });
}

db::Rows TFrmVAKO_Kartei::eintraege() const { return model_->allRows(); }

void TFrmVAKO_Kartei::startKopfZeigen(int u001, int u010, int u030, const QDate& heute) {
    const auto kontakt = u001 > 0 ? core::SQL_VAKO001(dm_, u001) : std::nullopt;
    // A copy, so that filling in missing texts for the header leaves the shared transfer texts in
    // dm_.paths as the caller set them.
    core::TDM_ITBBasis texte = dm_.paths;
    // a caller that emptied the transfer texts still names the contact it passed
    if (kontakt && texte.VuString2.isEmpty()) transferTexte(texte, core::Record::fromRow(*kontakt), false);
    const KarteiKopf k = startKopf(texte, u001, u010, u030);
    if (!k.caption.isEmpty()) setWindowTitle(k.caption);
    kopf(k.zeile1, k.zeile2);
    faerbe(LblKunde_01, QColor(0, 0, 255));
    // Without a contact the blue colour set above stays and no status is shown.
    if (!kontakt) return;
    const KontaktStatus st = kontaktStatus(*kontakt, heute);
    faerbe(LblKunde_01, st.farbe);
    ImgACHTUNG->setVisible(st.achtung);
    ImgSTOP->setVisible(st.stop);
    // The suffix has to be added after kopf(), which replaces the whole text of the label.
    LblKunde_01->setText(LblKunde_01->text() + st.anhang);
}

void TFrmVAKO_Kartei::kopf(const QString& z1, const QString& z2) {
    LblKunde_01->setText(z1);
    LblKunde_02->setText(z2);
}

QStringList TFrmVAKO_Kartei::kopfZeilen() const { return {LblKunde_01->text(), LblKunde_02->text()}; }

// ---- activation and lists -----------------------------------------------------------------------

void TFrmVAKO_Kartei::aktivieren() {
    // Runs at the start and after each window opened through oeffne(). It returns the card to 'K'
    // and resets an entry input in which nothing was typed.
    setModus(QLatin1Char('K'), eintrag().geaendert());   // back from another window, a typed entry is still there
    // The colours are read once and then kept until oeffneKuerzel() clears the flag. After a
    // database error the map stays empty and the flag is set all the same, so the query is not
    // repeated at every activation.
    if (dm_.GlZugriff > 8 && !farbenGeladen_) {
        farben_.clear();
        try {
            for (const EingabeArt& a : picklisten_.arten())
                if (a.farbe.isValid()) farben_.insert(a.abk, a.farbe);
        } catch (const db::DbError&) {
        }
        farbenGeladen_ = true;
        model_->setFarben(farben_);
    }
    ImgPDF->hide();
    // Billing needs both a database that has it and a contact to bill.
    b_faktura = geschaeft_ && sel_lfdnr001 > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnDok_Leist, DBN_Rechnung, DBN_ZahEin}) w->setVisible(b_faktura);
    // On an external workplace the grid stays hidden although b_faktura may be true, so code that
    // asks whether billing applies cannot go by the grid alone.
    zeigeFaktGrid(b_faktura && dm_.glExtern != QLatin1String("1"));
    if ((!b_faktura || dm_.glExtern == QLatin1String("1")) && !eintrag().geaendert())
        EdDokDat->setText(platform::dateText(QDate::currentDate()));
    QString mark;
    // The address kind is a row of flags read by position, and the tenth wins over the ninth:
    // "0000000011" gives PRX, "000000001" gives QVX. The size is tested first because at() must
    // not be called past the end.
    if ((dm_.DBName == QLatin1String("VEREIN_001") || dm_.DBName == QLatin1String("VAKO_001")) && sel_lfdnr001 > 0) {
        const QString art = core::SQL_VAKO001_AdrArt(dm_, sel_lfdnr001);
        if (art.size() >= 10 && art.at(9) == QLatin1Char('1')) mark = QStringLiteral("PRX");
        else if (art.size() >= 9 && art.at(8) == QLatin1Char('1')) mark = QStringLiteral("QVX");
    }
    LblProdukt->setText(mark);
    if (b_faktura) fuehreFaktFilter();
}

// Does nothing without a billing panel. Showing the grid again means sharing out the width anew,
// as a hidden pane has none.
void TFrmVAKO_Kartei::zeigeFaktGrid(bool zeigen) {
    if (!fakt_) return;
    fakt_->grid()->setVisible(zeigen);
    if (zeigen) splitterBreite();
}

// Each mode has its own stored width, so the entry list can be wide in 'K' and narrow in 'F'.
// Nothing is done while the grid is hidden, because then there is nothing to divide.
void TFrmVAKO_Kartei::splitterBreite() {
    if (!fakt_ || fakt_->grid()->isHidden()) return;
    const QString key = c_verarb == QLatin1Char('K') ? QStringLiteral("DBG011_W_D") : QStringLiteral("DBG011_W_F");
    bool ok = false;
    // The splitter may not have its final width before the window is laid out; the window's width
    // less 20 then serves instead.
    const int gesamtBreite = std::max(splitter_->width(), width() - 20);
    int breite = core::GetIniItem(dm_.paths.sIniFileName, QStringLiteral("ExitValues"), key).trimmed().toInt(&ok);
    // Without a usable stored value the list gets 14 of 15 parts in 'K' and one in 'F'. Of 1500
    // pixels that is 1500/15*14 = 1400 against 100, or 100 against 1400.
    if (!ok || breite <= 0) breite = gesamtBreite / 15 * (c_verarb == QLatin1Char('K') ? 14 : 1);
    // While this flag is set splitterBewegt() returns at once, so a width set by the program is
    // not stored as the user's choice.
    splitterSetzen_ = true;
    splitter_->setSizes({breite, std::max(0, gesamtBreite - breite), 0});
    splitterSetzen_ = false;
}

KarteiSicht TFrmVAKO_Kartei::sicht() const {
    KarteiSicht s;
    s.lfdNr001 = sel_lfdnr001;
    s.lfdNr010 = sel_lfdnr010;
    s.lfdNr010A = sel_lfdnr010_A;
    s.lfdNr030 = sel_lfdnr030;
    s.zuordnung = sel_zuordnung;
    s.gesamt = b_gesamt;
    s.eigene = b_eigene;
    // The date is passed on only while the Vorlage view is on; otherwise the query keeps its
    // default for it.
    if (b_vorlage_allg) s.vorlageBis = s_vorlagebis;
    s.nurOffene = b_nurOffene;
    s.mitSuchname = !gesamtAktiv();
    return s;
}

// isHidden() is used rather than isVisible(), which is false for every child until the window
// itself is shown, and this is already asked in the constructor. While the button can be pressed,
// lists are queried without the search name and row changes leave the header alone; gesamt() hides
// and disables it, which reverses both.
bool TFrmVAKO_Kartei::gesamtAktiv() const { return !DBN_Gesamt->isHidden() && DBN_Gesamt->isEnabled(); }

// Reloads the entries for the current selection and then the billing positions, since loading may
// have moved the card to another contact. The result counts the entries alone.
int TFrmVAKO_Kartei::ladeListen() {
    const int n = ladeEintraege(standardAbfrage(sicht()));
    if (b_faktura) fuehreFaktFilter();
    return n;
}

// Errors arrive in two ways, through the text setListe() fills in and as an exception, and both
// end in one message. The return value is then 0, the same as for an empty list.
int TFrmVAKO_Kartei::ladeEintraege(const KarteiAbfrage& a) {
    QString fehler;
    try {
        model_->setListe(karteiListenSql(dm_, a, true), a.mitSuchname, !karteiOhneObjektSpalte(dm_.DBName), &fehler);
    } catch (const db::DbError& e) {
        fehler = core::datenbankFehler(e);
    }
    if (!fehler.isEmpty()) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + fehler);
        return 0;
    }
    // Remembered only after a successful load, so liste() prints by the query whose rows are in
    // the grid.
    letzteAbfrage_ = a;
    spaltenBreiten();
    LblAnzahl->setText(QString::number(model_->rowCount()) + QStringLiteral(" Einträge"));
    if (model_->rowCount() > 0) {
        // laden_ silences the row-change handler during the selection, and zeilenWechsel() is
        // called once afterwards by hand. The direct call is also needed because no signal comes
        // when that row was already current.
        laden_ = true;
        wwDBG011->selectRow(model_->rowCount() - 1);
        laden_ = false;
        wwDBG011->scrollToBottom();
        zeilenWechsel();
    } else if (b_filter) {
        // Only a filtered load reports an empty result. That is why filterSetzen() sets b_filter
        // before it loads.
        MessageService::information(kKeinTreffer);
    }
    return model_->rowCount();
}

void TFrmVAKO_Kartei::spaltenBreiten() {
    core::applyGridWidths(wwDBG011, model_);
}

// Returns nullptr when no row is current. The pointer leads into the model, so it must not be kept
// across a reload; doppelklick() copies the row for that reason.
const db::Row* TFrmVAKO_Kartei::aktuelleZeile() const {
    const QModelIndex i = wwDBG011->currentIndex();
    if (!i.isValid() || i.row() >= model_->rowCount()) return nullptr;
    return &model_->row(i.row());
}

// Shows whom the selected entry belongs to. A row with an object also moves sel_lfdnr001 to its
// contact, and a row without a contact sets it to 0. A row with contact 7 and no object changes
// just the header: the card itself moves to 7 on a double-click.
void TFrmVAKO_Kartei::zeilenWechsel() {
    if (gesamtAktiv()) return;
    const db::Row* r = aktuelleZeile();
    if (!r) return;
    kopf({}, {});
    const int kontakt = r->toInt(QStringLiteral("lfdnr_vako001"));
    const int objekt = r->toInt(QStringLiteral("lfdnr_vako010")), platz = r->toInt(QStringLiteral("lfdnr_vako010_a"));
    if (objekt > 0) {
        sel_lfdnr001 = kontakt;
        QString p, o;
        wwDBG011->setToolTip(core::Objekt_Name(dm_, objekt, p, o));
    }
    if (kontakt == 0) {
        sel_lfdnr001 = 0;
        DBN_KStamm->setEnabled(false);
        // An entry without a contact has nobody to bill, so the billing side goes away and the
        // input falls back to 'K'.
        ohneFaktura();
    } else {
        wwDBG011->setToolTip(r->str(QStringLiteral("text")));
        DBN_KStamm->setEnabled(true);
        kontaktKopfZeigen(kontakt);
    }
    // Must follow the contact's header: the object replaces the second line, while the first still
    // names the contact.
    if (objekt > 0) objektKopfZeigen(platz, objekt);
    PZeiger->setText(QString::number(objekt > 0 ? objekt : kontakt));
}

void TFrmVAKO_Kartei::kontaktKopfZeigen(int lfdNr001) {
    if (const auto k = kontaktKopf(dm_, lfdNr001)) kopf(k->zeile1, k->zeile2);
    PZeiger->setText(QString::number(lfdNr001));
}

void TFrmVAKO_Kartei::objektKopfZeigen(int platz, int objekt) {
    if (const auto z = objektKopf(dm_, platz, objekt)) LblKunde_02->setText(*z);
    PZeiger->setText(QString::number(objekt));
}

// Has one of three results: the card becomes that of the entry's contact, the list changes to
// another object, or the entry is opened for editing. The selection is moved first, and the lambda
// below puts it back when the user keeps typed input.
void TFrmVAKO_Kartei::doppelklick() {
    const db::Row* r = aktuelleZeile();
    if (!r) return;
    const db::Row row = *r;
    const int altObjekt = sel_lfdnr010, altKontakt = sel_lfdnr001, altPlatz = sel_lfdnr010_A;
    const int kontakt = row.toInt(QStringLiteral("lfdnr_vako001"));
    const int objekt = row.toInt(QStringLiteral("lfdnr_vako010")), platz = row.toInt(QStringLiteral("lfdnr_vako010_a"));
    sel_lfdnr001 = kontakt;
    sel_lfdnr010 = objekt;
    sel_lfdnr010_A = platz;
    // typed input goes only when the user gives it up; kept, the card stays on the entry it was on
    const auto eingabeAufgegeben = [&](bool fremdeFaktura) {
        // With nothing typed on either side this is true without a question. One question covers
        // both inputs, so the user is not asked twice.
        if ((!eintrag().geaendert() && !fremdeFaktura) || MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return true;
        sel_lfdnr001 = altKontakt;
        sel_lfdnr010 = altObjekt;
        sel_lfdnr010_A = altPlatz;
        return false;
    };
    if (kontakt > 0) {
        // The first double-click turns the card into the card of the entry's contact.
        const bool karteDa = fakt_ ? !fakt_->grid()->isHidden() || (altKontakt == kontakt && b_faktura)
                                   : altKontakt == kontakt || !gesamtAktiv();
        // With a billing panel the card counts as the contact's when the grid is shown, or when
        // the contact is unchanged and billing applies, as on an external workplace where the grid
        // stays hidden. Without a panel, the same contact or an inactive DBN_Gesamt is enough.
        if (!karteDa) {
            // the card of this contact starts with a fresh input: typed input goes only when given up
            const bool fremdeFaktura = fakturaGetipptFuerAndere(kontakt);
            if (!eingabeAufgegeben(fremdeFaktura)) return;
            // The entry is marked as given up before setModus() below clears its fields.
            eintrag().verworfen();
            if (fremdeFaktura) fakturaVerwerfen();
            b_faktura = geschaeft_;
            zeigeFaktGrid(b_faktura && dm_.glExtern != QLatin1String("1"));
            if (geschaeft_) {
                // Enabled before ladeListen(), because sicht() asks gesamtAktiv() whether the
                // query needs the search name.
                DBN_Gesamt->setEnabled(true);
                for (QWidget* w : std::initializer_list<QWidget*>{BtnDok_Leist, DBN_Rechnung, DBN_ZahEin}) w->show();
            }
            setModus(QLatin1Char('K'));
            ladeListen();
            return;
        }
        DBN_Gesamt->setEnabled(false);
    }
    // Tells an entry of another object from one the card already stands on. With the card on 4, a
    // row with object 9 and place 4 passes on and can be opened. With place 5 the card moves to 5,
    // lists its entries and shows the notice; a double-click on that row there finds place equal
    // to object and gets past this test.
    if (objekt > 0 && objekt != altObjekt && platz != altObjekt) {
        sel_lfdnr010_A = platz;
        sel_lfdnr010 = platz > 0 ? platz : objekt;
        sel_lfdnr001 = 0;
        // Counts as a filter, so the filter button shows red and its next press takes the
        // restriction off.
        b_filter = true;
        faerbe(DBN_Filter, Qt::red);
        ladeListen();
        MessageService::warning(kFremdesObjekt);
        return;
    }
    // the opened entry replaces typed input only when the user gives it up; kept, it stays with its contact,
    // and so does billing input typed for the card's contact when the entry is another one's
    const bool fremdeFaktura = fakturaGetipptFuerAndere(kontakt);
    if (!eingabeAufgegeben(fremdeFaktura)) return;
    if (fremdeFaktura) fakturaVerwerfen();
    // geladen() is reached only when the entry could be opened, so a failed attempt does not reset
    // the state of the input.
    if (!oeffneEintrag(row.toInt(QStringLiteral("lfdnr")))) return;
    eintrag().geladen();
    if (sel_lfdnr001 <= 0) ohneFaktura();
    if (b_gesamt && geschaeft_) DBN_Gesamt->show();
    if (geschaeft_) DBN_Gesamt->setEnabled(true);
    BtnLoeschen->setEnabled(true);
}

// ---- views --------------------------------------------------------------------------------------

void TFrmVAKO_Kartei::gesamt() {
    if (eintrag().geaendert() && !MessageService::confirmDestructive(kGesamtFrage)) return;
    // Hidden and disabled before the query is built: gesamtAktiv() is then false, and the list of
    // all contacts carries the search name.
    DBN_Gesamt->setEnabled(false);
    DBN_Gesamt->hide();
    // The contact data shared through dm_ is emptied along with the card's own selection, so the
    // two do not name different contacts.
    dm_.GlLfdNr001 = 0;
    dm_.GlSuchName.clear();
    dm_.GlKName1.clear();
    dm_.GlKName2.clear();
    dm_.GlExtDBNr.clear();
    dm_.GlKdNr = QStringLiteral("0");
    sel_lfdnr001 = 0;
    // without a contact there is no billing side; typed billing input stays, hidden, with its contact
    b_faktura = false;
    // The entry input is kept here because eingabeZuruecksetzen(true) clears it two steps later.
    setModus(QLatin1Char('K'), true);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnDok_Leist, DBN_Rechnung, DBN_ZahEin}) w->hide();
    eingabeZuruecksetzen(true);
    zeigeFaktGrid(false);
    sel_lfdnr010 = sel_lfdnr010_A = sel_lfdnr030 = 0;
    ladeEintraege(standardAbfrage(sicht()));
    EdFArt->setEnabled(true);
    EdFArt->clear();
}

void TFrmVAKO_Kartei::vorlage() {
    // A toggle. Switching off returns to the normal list with its object; switching on lists for
    // the contact alone.
    if (b_vorlage_allg) {
        b_vorlage_allg = false;
        s_vorlagebis = QDate();
        faerbe(DBN_Vorlage, {});
        ladeListen();
        return;
    }
    b_vorlage_allg = true;
    faerbe(DBN_Vorlage, Qt::red);
    // Date and flag must be set before the query, since sicht() reads them. Pressed on the 3rd,
    // the view reaches to the 10th.
    s_vorlagebis = QDate::currentDate().addDays(7);
    ladeEintraege(nurKontakt(sel_lfdnr001));
}

// The button names the state that is now on, not the one a press would bring. ladeListen() also
// refreshes the billing side, whose filter reads b_eigene too.
void TFrmVAKO_Kartei::eigene() {
    b_eigene = !b_eigene;
    DBN_Eigene->setText(b_eigene ? QStringLiteral("EIGENE") : QStringLiteral("ALLE"));
    faerbe(DBN_Eigene, b_eigene ? QColor(Qt::red) : QColor());
    ladeListen();
}

// ---- filter panel -------------------------------------------------------------------------------

void TFrmVAKO_Kartei::filterKnopf() {
    // One button does three things: it lifts an active filter, closes an open panel, or opens the
    // panel. The fields are emptied in each case, so old criteria do not return unnoticed.
    for (QLineEdit* e : {EdFInhalt, EdFDokVon, EdFDokBis, EdFVorVon, EdFVorBis, EdFErlVon, EdFErlBis, EdFMA, EdFAtr}) e->clear();
    EdFArt->setText(EdSA->text());
    CBGeloeschte->setChecked(false);
    if (b_filter) {
        filterAufheben();
        return;
    }
    if (!PFilter->isHidden()) {
        PFilter->hide();
        return;
    }
    EdFArt->setEnabled(c_verarb == QLatin1Char('K'));
    if (c_verarb != QLatin1Char('K')) EdFArt->clear();
    const bool mandant = dm_.GlMandSys != 0;
    // With the contact field hidden, filterSetzen() takes the card's contact instead of the
    // field's text.
    EdFKontakt->setVisible(!mandant);
    LblFKontakt->setVisible(!mandant);
    LblFKontaktCap->setVisible(!mandant);
    EdFKontakt->setText(sel_lfdnr001 > 0 ? QString::number(sel_lfdnr001) : QString());
    LblFKontakt->setText(LblKunde_01->text());
    for (QLabel* l : {LblFArt, LblFMA, LblFAtr}) l->clear();
    // adjustSize() first, as the position depends on the final width: in a window of 1200 a panel
    // of 400 starts at 1200-400-20 = 780, level with the top of the list.
    PFilter->adjustSize();
    PFilter->move(std::max(0, width() - PFilter->width() - 20), wwDBG011->mapTo(this, QPoint(0, 0)).y());
    PFilter->show();
    PFilter->raise();
}

// Goes back to the full list of the current mode, with object and class still applied, unlike the
// reloads in filterSetzen(). The header is emptied last because loading the entries fills it
// again.
void TFrmVAKO_Kartei::filterAufheben() {
    if (c_verarb == QLatin1Char('F')) {
        fuehreFaktFilter();
        EdFArt->setEnabled(false);
    } else {
        ladeListen();
        EdFArt->setEnabled(true);
        EdFArt->clear();
    }
    b_filter = false;
    faerbe(DBN_Filter, {});
    PFilter->hide();
    kopf({}, {});
}

// The card's views with only a contact given (no object, playground or class).
KarteiAbfrage TFrmVAKO_Kartei::nurKontakt(int kontakt) const {
    // Works on a copy, so the card's own selection stays. Own entries, open entries and the
    // Vorlage date remain in force.
    KarteiSicht s = sicht();
    s.lfdNr001 = kontakt;
    s.lfdNr010 = s.lfdNr010A = s.lfdNr030 = 0;
    return standardAbfrage(s);
}

void TFrmVAKO_Kartei::filterSetzen() {
    // Kept in a local because loading selects a row, and that can change sel_lfdnr001. The retry
    // after an empty result has to use the contact from before.
    const int kontakt = sel_lfdnr001;
    if (b_filter) {
        if (c_verarb == QLatin1Char('F')) fuehreFaktFilter();
        else ladeEintraege(nurKontakt(kontakt));
        b_filter = false;
        faerbe(DBN_Filter, {});
        PFilter->hide();
        return;
    }
    b_filter = true;
    int n = 0;
    if (c_verarb == QLatin1Char('F')) {
        // Billing uses part of the panel: order, staff number, the document dates and the deleted
        // mark. Staff is passed as text here, while the entry query below takes it as a number.
        FaktFilter f = faktFilter();
        f.atrNr = EdFAtr->text().trimmed();
        f.persNr = EdFMA->text().trimmed();
        f.von = datum(EdFDokVon);
        f.bis = datum(EdFDokBis);
        f.nurGeloeschte = CBGeloeschte->isChecked();
        fakt_->setFilter(f);
        n = fakt_->anzahl();
    } else {
        // Text that is empty or no number becomes 0, so "12" searches contact 12 and an empty
        // field gives contact 0.
        KarteiAbfrage a = nurKontakt(EdFKontakt->isHidden() ? kontakt : EdFKontakt->text().trimmed().toInt());
        a.sa = EdFArt->text();
        a.lfdNr005 = EdFMA->text().trimmed().toInt();
        a.dokVon = datum(EdFDokVon);
        a.dokBis = datum(EdFDokBis);
        a.vorVon = datum(EdFVorVon);
        a.vorBis = datum(EdFVorBis);
        a.erlVon = datum(EdFErlVon);
        a.erlBis = datum(EdFErlBis);
        a.inhalt = EdFInhalt->text();
        a.nurGeloeschte = CBGeloeschte->isChecked();
        n = ladeEintraege(a);
    }
    // Nothing found: the list from before is loaded again and the panel stays open, so the
    // criteria can be changed. b_filter is cleared before the reload, or an empty list would bring
    // the same message a second time.
    if (n == 0) {
        b_filter = false;
        if (c_verarb == QLatin1Char('F')) fuehreFaktFilter();
        else ladeEintraege(nurKontakt(kontakt));
        faerbe(DBN_Filter, {});
        return;
    }
    PFilter->hide();
    faerbe(DBN_Filter, Qt::red);
}

void TFrmVAKO_Kartei::filterLoeschen() {
    PFilter->hide();
    ladeEintraege(nurKontakt(sel_lfdnr001));
}

// ---- billing side -------------------------------------------------------------------------------

FaktFilter TFrmVAKO_Kartei::faktFilter() const {
    // The base for the billing side; filterSetzen() adds the criteria of the panel to it.
    FaktFilter f;
    f.lfdNr001 = sel_lfdnr001;
    f.eigene = b_eigene;
    return f;
}

void TFrmVAKO_Kartei::fuehreFaktFilter() {
    if (!fakt_) return;
    if (sel_lfdnr001 <= 0) {
        ohneFaktura();
        return;
    }
    // If the user keeps input typed for another contact, the filter is not applied, and that
    // contact's positions stay beside the input that belongs to them.
    if (fakturaFuer(sel_lfdnr001)) fakt_->setFilter(faktFilter());
}

// A position is stored for the contact of the billing side; without one there is none (as in the view of
// all contacts), and typed billing input stays, hidden, with its contact until the card is a contact's again.
void TFrmVAKO_Kartei::ohneFaktura() {
    b_faktura = false;
    // The entry input is kept through the change back, since leaving billing is no reason to lose
    // a typed entry.
    if (c_verarb == QLatin1Char('F')) setModus(QLatin1Char('K'), true);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnDok_Leist, DBN_Rechnung, DBN_ZahEin}) w->hide();
    zeigeFaktGrid(false);
}

// A save stores the billing input for the contact whose positions the billing side shows, so the input
// starts afresh when that contact changes; typed input goes only when given up, else the side stays with it.
bool TFrmVAKO_Kartei::fakturaFuer(int kontakt) {
    // A negative faktKontakt_ means that no contact has been shown yet, so the first is taken
    // without a question. Going from 7 to 7 changes nothing; from 7 to 9 the user is asked if
    // something was typed, and a refusal leaves 7 in place. The caller must make sure that fakt_
    // exists, because discarding uses it.
    if (faktKontakt_ >= 0 && faktKontakt_ != kontakt) {
        if (faktura().geaendert() && !MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return false;
        fakturaVerwerfen();
    }
    faktKontakt_ = kontakt;
    return true;
}

// The same test as in fakturaFuer() but without the question, so doppelklick() can ask once for
// both inputs. After fakturaVerwerfen() nothing counts as typed, and fakturaFuer() then changes
// the contact silently.
bool TFrmVAKO_Kartei::fakturaGetipptFuerAndere(int kontakt) {
    return fakt_ && faktKontakt_ >= 0 && faktKontakt_ != kontakt && faktura().geaendert();
}

void TFrmVAKO_Kartei::fakturaVerwerfen() {
    fakt_->resetInput(false);
    // Comes after the reset, so a change reported while the fields are being emptied does not
    // leave the input marked as typed.
    faktura().verworfen();
}

// Sets the mode together with the button text and the visible input, so c_verarb should be changed
// through here. The pick list is closed first, since it serves a field of the input that may be
// left. Asking for 'F' without a billing panel ends in 'K'.
void TFrmVAKO_Kartei::setModus(QChar m, bool eingabeBehalten) {
    c_verarb = m;
    versteckePickliste();
    if (m == QLatin1Char('K') || !fakt_) {
        c_verarb = QLatin1Char('K');
        BtnDok_Leist->setText(QStringLiteral("zur &Faktura"));
        unten_->setCurrentWidget(PKKEingabe);
        // back from the billing input, an entry typed before is still there
        if (!eingabeBehalten) eingabeZuruecksetzen(false);
        EdDokDat->setFocus();
    } else {
        BtnDok_Leist->setText(QStringLiteral("zur &Karteikarte"));
        unten_->setCurrentWidget(fakt_->input());
        fakt_->input()->setFocus();
    }
    // Last, because the stored width is looked up by the new mode.
    splitterBreite();
}

void TFrmVAKO_Kartei::fakturaWechsel() {
    if (c_verarb == QLatin1Char('K')) {
        // Only an empty value or "0" lets the user into billing; any other gives the notice and
        // the mode stays.
        if (dm_.glExtern != QLatin1String("0") && !dm_.glExtern.isEmpty()) {
            MessageService::information(kKeineFakturaExtern);
        } else {
            setModus(QLatin1Char('F'));
        }
    } else {
        setModus(QLatin1Char('K'), eintrag().geaendert());
    }
    // Needed after the change too: if the card has no contact, this leads to ohneFaktura() and
    // straight back to 'K'.
    fuehreFaktFilter();
}

// Stores the list's width under the key of the current mode, the same one splitterBreite() reads.
// A hidden grid or an external workplace stores nothing, as the list's width then says nothing
// about the division.
void TFrmVAKO_Kartei::splitterBewegt() {
    if (splitterSetzen_ || dm_.glExtern == QLatin1String("1") || !fakt_ || fakt_->grid()->isHidden()) return;
    const QString key = c_verarb == QLatin1Char('K') ? QStringLiteral("DBG011_W_D") : QStringLiteral("DBG011_W_F");
    core::WriteIniItem(dm_.paths.sIniFileName, QStringLiteral("ExitValues"), key, QString::number(wwDBG011->width()));
}

// ---- other windows ------------------------------------------------------------------------------

int TFrmVAKO_Kartei::oeffne(const WindowCall& call) {
    const int r = WindowRegistry::open(this, dm_, call).code;
    // The other window may have changed shared data, so mode, buttons and billing are set up again
    // before the caller goes on. The entry list is not reloaded here.
    aktivieren();
    return r;
}

// Hands the contact over in two ways, in the transfer texts of dm_.paths and as call arguments.
// With GlMandSys 0 the texts come from the F fields of dm_ and the contact stays 0; otherwise they
// come from the contact's record. If that is not found, the texts are left as they were and 0 is
// passed.
void TFrmVAKO_Kartei::oeffneAuftrag() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Auftrags-Verwaltung"))) return;
    core::TDM_ITBBasis& p = dm_.paths;
    int kontakt = 0, ma = 0;
    if (dm_.GlMandSys == 0) {
        p.VuString1 = QStringLiteral("0");
        p.VuString2 = dm_.FName;
        p.VuString3 = dm_.FName1;
        p.VuString4 = dm_.FName2;
        p.VuString9 = dm_.FPLZ;
        p.VuString6 = dm_.FOrt;
    } else if (const auto k = core::SQL_VAKO001(dm_, eingabeKontakt())) {   // on a card without one, the entry's searched contact
        dm_.GlKdNr = k->str(QStringLiteral("KdNr"));
        p.VuString1 = k->str(QStringLiteral("LfdNr"));
        p.VuString2 = k->str(QStringLiteral("SuchName"));
        p.VuString3 = k->str(QStringLiteral("Name1"));
        p.VuString4 = k->str(QStringLiteral("Name2"));
        p.VuString9 = k->str(QStringLiteral("PLZS"));
        p.VuString6 = k->str(QStringLiteral("Ort"));
        kontakt = eingabeKontakt();
        ma = dm_.GlLfdNr005;
    }
    // Must be set before the window opens, which gets no order number among its arguments. Both
    // inputs are consulted, as either can hold one.
    dm_.GlAtrNrS = auftragFuerAtrVw(EdAtrNr_K->text(), fakt_ ? fakt_->eingabe().atrNr : QString());
    oeffne({QStringLiteral("TFrm_AtrVw"), QStringLiteral("Auftrags-Verwaltung"), {"u_lfdnr061", "u_lfdnr001", "u_MANr"}, {0, kontakt, ma}});
}

void TFrmVAKO_Kartei::oeffneRechnung() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Rechnung-Einzel"))) return;
    oeffne({QStringLiteral("TFrmVAKO_Rech01"), QStringLiteral("Rechnungen"), {"u_lfdnr_vako001", "u_lfdnr_vako061", "ParArt"},
            {sel_lfdnr001, 0, QStringLiteral(" ")}});
    // oeffne() refreshes the card's state but not its entries, so the list is read again here.
    ladeListen();
}

void TFrmVAKO_Kartei::oeffneDokuVw() {
    oeffne({QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten - Verwaltung"),
            {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr", "ueb_dokart", "ueb_titel", "Berecht"},
            {true, sel_lfdnr001, 0, sel_lfdnr010, sel_lfdnr010_A, 0, 0, 0, 0, QString(), QString(), QString(), core::dokumentRechte(dm_)}});
}

void TFrmVAKO_Kartei::oeffneKuerzel() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Kürzelverwaltung-Kartei"))) return;
    oeffne({QStringLiteral("TFrm_AbkVw"), QStringLiteral("Kürzel-Verwaltung"), {"u_sa", "u_abk"}, {QStringLiteral("K"), EdSA->text()}});
    // the codes may have changed
    picklisten_.invalidate(PickListe::Arten);
    // oeffne() has already run aktivieren() with the old colours. With the pick list invalidated
    // and the flag cleared, the second run reads them afresh.
    farbenGeladen_ = false;
    aktivieren();
}

void TFrmVAKO_Kartei::oeffneKStamm() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Adress-Verwaltung"))) return;
    const db::Row* r = aktuelleZeile();
    // The selected row goes before the card's own contact, because in a list of several contacts
    // the two can differ.
    const int kontakt = r ? r->toInt(QStringLiteral("lfdnr_vako001")) : sel_lfdnr001;
    oeffne({QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"), {"OArt", "VArt", "Aufruf", "Kunde"},
            {QStringLiteral("I"), QStringLiteral(" "), QStringLiteral("K"), QString::number(kontakt)}});
}

void TFrmVAKO_Kartei::oeffneZahEin() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Zahlungseingang"))) return;
    dm_.Gl_ObjLfdNr = 0;
    dm_.Gl_ParentLfdNr = 0;
    oeffne({QStringLiteral("TFrmVAKO_ZahEinVw"), QStringLiteral("Ausbuchen Rechnung"), {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
            {true, sel_lfdnr001, 0, QString()}});
}

void TFrmVAKO_Kartei::liste() {
    // In billing mode the rows on screen are printed, with a title made from the filter the panel
    // holds.
    if (c_verarb == QLatin1Char('F') && fakt_) {
        const FaktFilter& f = fakt_->filter();
        printFaktListe(this, dm_, fakt_->rows(), faktListeTitel(f.nurGeloeschte, f.atrNr, f.von, f.bis));
        return;
    }
    // The title is built from the last query and not from the filter fields, which filterKnopf()
    // may have emptied since.
    KarteiListeAuswahl a;
    a.geloeschte = letzteAbfrage_.nurGeloeschte;
    a.vorlagen = b_vorlage_allg;
    a.sa = letzteAbfrage_.sa;
    a.maNr = letzteAbfrage_.lfdNr005 > 0 ? QString::number(letzteAbfrage_.lfdNr005) : QString();
    a.eigene = b_eigene;
    a.atrNr = letzteAbfrage_.atrNr;
    a.von = letzteAbfrage_.dokVon;
    a.bis = letzteAbfrage_.dokBis;
    db::Rows rows;
    try {
        rows = karteiListe(dm_, letzteAbfrage_);   // the print needs more columns than the grid reads
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
        return;
    }
    printKarteiListe(this, dm_, rows, karteiListeTitel(dm_, a));
}

// ---- wiring -------------------------------------------------------------------------------------

void TFrmVAKO_Kartei::verbinden() {
    // Goes through reject() like the Escape key, so the question about typed input is asked either
    // way.
    connect(DBN_Beenden, &QPushButton::clicked, this, &TFrmVAKO_Kartei::reject);
    connect(DBN_Auftrag, &QPushButton::clicked, this, [this] { oeffneAuftrag(); });
    connect(DBN_Filter, &QPushButton::clicked, this, [this] { filterKnopf(); });
    connect(DBN_Liste, &QPushButton::clicked, this, [this] { liste(); });
    connect(DBN_Rechnung, &QPushButton::clicked, this, [this] { oeffneRechnung(); });
    connect(DBN_DokuVW, &QPushButton::clicked, this, [this] { oeffneDokuVw(); });
    connect(DBN_Kuerzel, &QPushButton::clicked, this, [this] { oeffneKuerzel(); });
    connect(DBN_Vorlage, &QPushButton::clicked, this, [this] { vorlage(); });
    connect(DBN_Eigene, &QPushButton::clicked, this, [this] { eigene(); });
    connect(DBN_Notiz, &QPushButton::clicked, this, [this] { notizen(); });
    connect(DBN_KStamm, &QPushButton::clicked, this, [this] { oeffneKStamm(); });
    connect(DBN_Gesamt, &QPushButton::clicked, this, [this] { gesamt(); });
    connect(DBN_ZahEin, &QPushButton::clicked, this, [this] { oeffneZahEin(); });
    connect(DBN_Aktualisieren, &QPushButton::clicked, this, [this] { ladeListen(); });
    connect(BtnDok_Leist, &QPushButton::clicked, this, [this] { fakturaWechsel(); });
    connect(BtnKom, &QPushButton::clicked, this, [this] {
        oeffne({QStringLiteral("TFrm_Komm_Uebers"), QStringLiteral("Kommunikation"), {"ueb_lfdnr001", "ueb_name"},
                {sel_lfdnr001, LblKunde_01->text()}});
    });
    connect(BtnAnzPrf, &QPushButton::clicked, this,
            [this] { oeffne({QStringLiteral("TFrm_PrfUebersicht"), QStringLiteral("Prüfungen"), {}, {}}); });
    // The selection model changes with the view's model: a later setModel() on this table would
    // leave this connection without effect.
    connect(wwDBG011->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!laden_) zeilenWechsel();
    });
    // Clicking the row that is already current sends no row change, so the header is refreshed
    // from here as well.
    connect(wwDBG011, &QTableView::clicked, this, [this] { zeilenWechsel(); });
    connect(wwDBG011, &QTableView::doubleClicked, this, [this] { doppelklick(); });
    connect(wwDBG011, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(wwDBG011->viewport()->mapToGlobal(p)); });
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitterBewegt(); });
    if (fakt_) {
        // The panel reports a saved change: other code learns of it through GlModify, and the
        // billing input no longer counts as typed.
        connect(fakt_, &KarteiFaktPanel::changed, this, [this] {
            dm_.GlModify = true;
            faktura().gespeichert();
        });
        connect(fakt_, &KarteiFaktPanel::getippt, this, [this] { markiere(false); });
        connect(fakt_, &KarteiFaktPanel::verwerfenAngefordert, this, [this] { verwerfen(); });
        connect(fakt_, &KarteiFaktPanel::oeffnenAngefordert, this, [this](int lfdNr) {
            // Another position would overwrite the fields, so typed input is asked about first.
            // The state is reset only if the position could be opened.
            if (faktura().geaendert() && !MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return;
            if (fakt_->oeffnen(lfdNr)) faktura().geladen();
        });
        connect(fakt_, &KarteiFaktPanel::rememberedDateChanged, this, [this](const QDate& d) { remDatum_ = d; });
        fakt_->setPickliste(PDBGQuery);
        // The fields are found by the object names given in buildInput() and buildAlt2Neu(). A
        // name that no longer matches is passed over without a message, and that field then goes
        // without the event filter.
        for (const char* name : {"EdLDat", "EdDatumAlt2Neu"})
            if (auto* e = fakt_->input()->findChild<QLineEdit*>(QLatin1String(name))) {
                e->installEventFilter(this);
                faktDaten_ << e;
            }
        connect(fakt_, &KarteiFaktPanel::pickRequested, this, [this](FaktPick l, QLineEdit* feld, const QString& filter) {
            zeigePickliste(l == FaktPick::Personal ? Feld::FaktMA : Feld::FaktAtr, feld, filter);
            // For staff the focus moves into the list; for orders it stays in the field, so typing
            // can go on.
            if (l == FaktPick::Personal) DBGQuery->setFocus();
        });
        fakt_->grid()->installEventFilter(this);
        // Events go to the child that has the focus or lies under the mouse, so a filter on the
        // container alone would miss them.
        for (QWidget* c : fakt_->grid()->findChildren<QWidget*>()) c->installEventFilter(this);
    }
    verbindeEingabe();
}

// The card fills the free area of the screen; its frame, known once it is shown, must fit as well, or
// the billing buttons at its bottom edge lie below the screen.
void TFrmVAKO_Kartei::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Zero delay puts the call behind the events already waiting. With this as context it is
    // dropped if the dialog is gone by then.
    QTimer::singleShot(0, this, [this] { core::rahmenEinpassen(this); });
}

// A window manager frames the window after it is shown; its first activation comes after that.
void TFrmVAKO_Kartei::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Only the first activation fits the window in; after that a size or place chosen by the user
    // is left alone.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || eingepasst_) return;
    eingepasst_ = true;
    core::rahmenEinpassen(this);
}

void TFrmVAKO_Kartei::reject() {
    // Asked before anything else, so a refusal leaves the card open and its APZTabelle entry
    // untouched.
    if (eingaben_.geaendert() && !MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return;
    core::APZTabelle(dm_, 0, QStringLiteral("Karteikarte"));
    QDialog::reject();
}

} // namespace contacts
