/*
 * Loads, checks and writes the findings of an object, with their recommendation, their reporter
 * and the catalogue template offered from their text. A save passes speichernPruefung and then
 * runs in one transaction that holds the order, locks the playground, writes the row and rolls the
 * classes up; a refusal or failure before the commit discards all of it. Changes are written
 * against the row as read earlier, so that edits made meanwhile elsewhere are noticed. Deletion
 * only sets LoeDat and LoeKenn, which the restore clears again. Successful saves, deletions and
 * restores set dm.GlModify.
 */
#include "findings/SPP_Befunde.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"

#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Eingabe.h"
#include "core/KundenDaten.h"
#include "core/VerweisKopie.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Sperrfolge.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "core/FeldWert.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace findings {

const QString kBefundeWindow = QStringLiteral("TFrm_SPP_Befunde");
const QString kBefundRecht = QStringLiteral("Befund-Verwaltung");

const QString kDatumFehlt = QStringLiteral("Eingabe\r\n\r\nDas Datum der Überprüfung muß angegeben werden!");
const QString kKlasseFehlt = QStringLiteral("Eingabe\r\n\r\nDie Fehlerklasse der Überprüfung muß angegeben werden!");
const QString kUngeprueftFrage = QStringLiteral(
    "Ungeprüftes Objekt?\r\n\r\nSie haben bei der Fehlerklasse: \"keine Prüfung\" angegeben!\r\nWollen Sie den Objekt-Befund wirklich als "
    "\"UNGEPRÜFT\" Speichern?");
const QString kZustandHinweis = QStringLiteral(
    "HINWEIS:\r\n\r\nDer Zustand \"Entfernt\" oder \"Gesperrt\" muss\r\nmanuell bei den Objektdaten eingetragen/Bestätigt werden!");
const QString kLoeschenFrist = QStringLiteral(
    "ACHTUNG:\r\n\r\nBitte beachten Sie, dass erhobene Überprüfungsbefunde\r\nnur bis max. 1 Woche nach Überprüfung gelöscht werden dürfen,\r\n"
    "soweit noch kein Prüf-Bericht erstellt wurde!");
const QString kKlassenFehler = QStringLiteral(
    "FEHLER\r\n\r\nDie Fehlerklasse von Objekt und Platz konnte nicht ermittelt werden.\r\nDer Befund wurde NICHT gespeichert!");
const QString kMelderTabelleFehlt = QStringLiteral(
    "Datenbank-Fehler:\r\n\r\nFehler bei Adressdatenbank <Befund-006-1>\r\nBitte wenden Sie sich an Ihren Software-Betreuer.");
const QString kLernFehler = QStringLiteral("Schreib-FEHLER:\r\n\r\nDer Standard-Befund konnte nicht gepeichert werden!");

namespace {

// An earlier day counts as no date: the context replaces it with today, and the input checks
// reject it.
const QDate kUntergrenze(2000, 1, 1);
// Length to which tree titles are cut, for findings and for catalogue rows alike.
constexpr int kTitelLaenge = 32;

QString tab(core::TDataModule01& dm, const QString& name) { return db::Resolver(dm.db()).table(name); }

// Names of the rights that stufePruefen is asked for at the end of a change and of a deletion.
const QString kBefundAendern = QStringLiteral("Befund ändern");
const QString kBefundLoeschen = QStringLiteral("Befund löschen");

// A write failure with the finding's own message in front of the cause.
core::WriteResult fehler(const QString& text) {
    return core::WriteResult::failed(QStringLiteral("FEHLER\r\n\r\n") + text + QStringLiteral("\r\nDer Auftrag konnte nicht ausgeführt werden!"));
}

} // namespace

// ---- context -----------------------------------------------------------------------------------

QStringList befundArgNames() {
    // The position is what counts: befundKontext reads the values by index 0 to 11 and befundCall
    // fills them in this order. A new argument has to be added in all three places, best at the
    // end.
    return {QStringLiteral("VStatus"),   QStringLiteral("PArt"),      QStringLiteral("u_lfdnr010_A"), QStringLiteral("u_lfdnr010"),
            QStringLiteral("u_lfdnr020"), QStringLiteral("u_sppname"), QStringLiteral("u_objname"),    QStringLiteral("u_objid"),
            QStringLiteral("aktprf_datum"), QStringLiteral("akt_objart"), QStringLiteral("u_info"), QStringLiteral("u_stufe")};
}

BefundKontext befundKontext(const QVariantList& args, const QDate& heute) {
    // An index past the end gives an invalid QVariant, so a shorter argument list is accepted and
    // ends up with the defaults below.
    auto arg = [&](int i) { return i < args.size() ? args.at(i) : QVariant(); };
    BefundKontext k;
    const QString status = arg(0).toString();
    // Only the first character of the status is used; an empty or missing one becomes 'B'.
    k.vStatus = status.isEmpty() ? QLatin1Char('B') : status.at(0);
    k.prfArt = arg(1).toString();
    // The numbers may arrive as text with blanks around them. Whatever is not a whole number
    // becomes 0, which as `befund` stands for a finding not saved yet.
    k.platz = arg(2).toString().trimmed().toInt();
    k.objekt = arg(3).toString().trimmed().toInt();
    k.befund = arg(4).toString().trimmed().toInt();
    k.sppName = arg(5).toString();
    k.objName = arg(6).toString();
    k.objektId = arg(7).toString();
    const QVariant d = arg(8);
    // The date may come as a date, as a date with time or as text. Of text only the first ten
    // characters are parsed, so a time behind the date does not spoil it.
    QDate datum = d.metaType().id() == QMetaType::QDate       ? d.toDate()
                  : d.metaType().id() == QMetaType::QDateTime ? d.toDateTime().date()
                                                              : platform::dateFromText(d.toString().left(10));
    // An unreadable date or one before the year 2000 becomes today: 31.12.1999 is replaced,
    // 01.01.2000 is kept.
    k.pruefDatum = !datum.isValid() || datum < kUntergrenze ? heute : datum;
    // Kind 2 stands in for a missing argument only; a 0 that was sent stays 0.
    k.objektArt = arg(9).isValid() ? arg(9).toInt() : 2;
    k.info = arg(10).toBool();
    k.stufe = arg(11).toInt();
    return k;
}

// Counterpart of befundKontext: the status, the numbers up to the finding and the date go out as
// text, which is how that side reads them.
core::WindowCall befundCall(const BefundKontext& k) {
    return core::WindowCall{kBefundeWindow, kBefundRecht, befundArgNames(),
                            {QString(k.vStatus), k.prfArt, QString::number(k.platz), QString::number(k.objekt), QString::number(k.befund),
                             k.sppName, k.objName, k.objektId, platform::dateText(k.pruefDatum), k.objektArt, k.info, k.stufe}};
}

// There is no condition on LoeDat, so soft-deleted findings are listed as well. The highest number
// comes first.
core::GridQuery befundListe(core::TDataModule01& dm, int objekt) {
    const QString t = core::kundenTabelle(dm, QStringLiteral("VAKO020"));
    core::GridQuery q;
    // Besides the displayed columns the select carries Bericht and the deletion marks. With
    // AtrNrS, Befund_Art, Bericht and Prf_Datum present, a row of this list has what bearbeiten
    // and loeschenPruefung read.
    q.sql = QStringLiteral("SELECT LfdNr,Prf_Datum,Letzt_Dat,TreeTitle,Fehlerklasse,Letzt_FK,Befund_Art,AtrNrS,Kurztext,Befund1,"
                           "LfdNr_VAKO010,Bericht,ObjektArt,Mandant,Gruppe,ErstDat,AendDat,LoeDat,ErstKenn,AendKenn,LoeKenn,BildNummer,"
                           "TreeImageIndex,LfdNr_VAKO041 FROM ") +
            t + QStringLiteral(" WHERE LfdNr_VAKO010=?");
    q.binds = {objekt};
    q.orderBy = QStringLiteral("LfdNr DESC");
    q.key = QStringLiteral("LfdNr");
    return q;
}

QList<core::GridColumn> befundSpalten() {
    using core::GridFormat;
    // Each field named here is also in the select list of befundListe; a column added here has to
    // be added there too.
    return {{QStringLiteral("LfdNr"), QStringLiteral("BNr"), 8, GridFormat::Integer},
            {QStringLiteral("Prf_Datum"), QStringLiteral("erhoben"), 10, GridFormat::Date},
            {QStringLiteral("Letzt_Dat"), QStringLiteral("zuletzt"), 10, GridFormat::Date},
            {QStringLiteral("TreeTitle"), QStringLiteral("Objekt"), 20},
            {QStringLiteral("Fehlerklasse"), QStringLiteral("FK1"), 2, GridFormat::Integer},
            {QStringLiteral("Letzt_FK"), QStringLiteral("FK2"), 2, GridFormat::Integer},
            {QStringLiteral("Befund_Art"), QStringLiteral("Art"), 3},
            {QStringLiteral("AtrNrS"), QStringLiteral("Atr-Nr"), 15},
            {QStringLiteral("Letzt_Dat"), QStringLiteral("Letzt"), 15, GridFormat::Date},
            {QStringLiteral("Kurztext"), QStringLiteral("Kurz-Befund"), 20},
            {QStringLiteral("Befund1"), QStringLiteral("Befund (lang)"), 256},
            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("OId"), 5, GridFormat::Integer}};
}

// ---- input and save ----------------------------------------------------------------------------

int zuSchreibendeKlasse(const BefundEingabe& e) {
    // The ticks override the class in the text field, and removal wins over the lock: with both
    // set the result is 9. Without a tick "3/5" gives 3, the number before the slash.
    if (e.entfernt) return 9;
    if (e.gesperrt) return 8;
    return klasseAusText(e.klasseText);
}

QString befundPlausi(const BefundEingabe& e) {
    // Collects the problems and shows them in one warning, whereas speichernPruefung stops at the
    // first one. With a tick set, only the finding's text is required here.
    QStringList z;
    if (e.kurztext.isEmpty()) z << QStringLiteral("Sie haben KEINEN Befundtext erfasst.");
    if (!e.entfernt && !e.gesperrt) {
        // Compared as text, not as a number: the empty text and "0" sort before "1" and are
        // reported. A word sorts after it and passes here, but is turned down by the number check
        // in speichernPruefung.
        if (e.klasseText < QLatin1String("1")) z << QStringLiteral("Sie haben noch keinen Befundstatus angegeben.");
        if (!e.datum.isValid() || e.datum < kUntergrenze) z << QStringLiteral("Sie haben kein Befund-Datum angegeben.");
    }
    return z.isEmpty() ? QString() : QStringLiteral("Eingabe-Fehler:\r\n\r\n") + z.join(QStringLiteral("\r\n"));
}

// Gives back either a refusal, a question to put to the user, or neither when the save may go
// ahead. speichereBefund acts on the refusal only, so asking the question is up to its caller.
SpeichernPruefung speichernPruefung(const BefundEingabe& e) {
    // Date and class text are required even when a tick is set, unlike in befundPlausi.
    if (!e.datum.isValid() || e.datum < kUntergrenze) return {kDatumFehlt, {}};
    if (e.klasseText.isEmpty()) return {kKlasseFehlt, {}};
    if (const QString f = core::eingabeFehler(core::datumFehler(QStringLiteral("Datum"), e.datum)); !f.isEmpty()) return {f, {}};
    if (!e.entfernt && !e.gesperrt) {
        bool zahl = false;
        const int n = e.klasseText.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&zahl);
        if (!zahl) return {kKlasseFehlt, {}};
        // 8 and 9 are what the lock and removal ticks write; the label shows them for such a finding
        if (const QString f = core::eingabeFehler(core::klassenFehler(n, true)); !f.isEmpty() && n != 8) return {f, {}};
    }
    // Only the bare "0" leads to the question. A finding shown as "0/3", whose current class
    // differs from its first, is saved without it.
    if (e.klasseText == QLatin1String("0") && !e.entfernt && !e.gesperrt) return {{}, kUngeprueftFrage};
    return {};
}

namespace {

// The finding's row: the values both insert and update write.
core::Record befundWerte(const BefundKontext& k, const BefundEingabe& e, int klasse, const QDate& heute, const core::GelesenerSatz& gelesen) {
    // Both class columns get the same class, and both date columns are filled from the same input
    // day. For a change this is too much when the user touched neither; letzteWieGelesen then puts
    // the current values back.
    return core::Record{{QStringLiteral("ObjektArt"), k.objektArt},
                        {QStringLiteral("LfdNr_VAKO010"), k.objekt},
                        {QStringLiteral("Kurztext"), e.kurztext},
                        {QStringLiteral("Befund1"), e.langtext},
                        {QStringLiteral("Prf_Datum"), core::tagWieGelesen(gelesen, QStringLiteral("Prf_Datum"), e.datum)},
                        {QStringLiteral("Letzt_Dat"), core::tagWieGelesen(gelesen, QStringLiteral("Letzt_Dat"), e.datum.isValid() ? e.datum : heute)},
                        {QStringLiteral("Fehlerklasse"), klasse},
                        {QStringLiteral("Letzt_FK"), klasse}};
}

// Assigns only the base part, so message and state are carried over while the classes and the
// finding number keep their defaults.
SpeicherErgebnis ausFehler(const core::WriteResult& w) {
    SpeicherErgebnis s;
    static_cast<core::WriteResult&>(s) = w;
    return s;
}

} // namespace

namespace {
// The finding's row as stored now, with the order it names held (FOR UPDATE): an order comes before the
// playgrounds in the lock order. A finding put on another order meanwhile holds that one too.
std::optional<db::Row> befundMitAuftrag(core::TDataModule01& dm, const QString& t020, int befund) {
    db::Connection& c = dm.db();
    QSet<QString> gehalten;
    // Read, lock, read again: the finding may have moved to another order before the lock was
    // obtained. If the row names order A, A is locked; should the next read name B, B is locked
    // too, and the loop ends once the order named is one already held.
    for (;;) {
        std::optional<db::Row> stand = c.first(QStringLiteral("SELECT AtrNrS, Befund_Art FROM ") + t020 + QStringLiteral(" WHERE LfdNr=?"), {befund});
        const QString atr = stand ? stand->str(QStringLiteral("AtrNrS")).trimmed() : QString();
        // A missing finding and one without an order end the loop at once; in the first case the
        // caller gets an empty result.
        if (atr.isEmpty() || gehalten.contains(atr)) return stand;
        core::sperrfolge(c, core::Sperre::Auftrag);
        // The result is not used, the select runs for the row locks it takes. The fixed sort makes
        // sessions that lock several rows of one order take them in the same sequence.
        c.select(QStringLiteral("SELECT LfdNr FROM ") + core::spp::table(dm, QStringLiteral("VAKO061")) + QStringLiteral(" WHERE AtrNrS=? ORDER BY LfdNr") +
                     c.dialect().forUpdate(),
                 {atr});
        gehalten.insert(atr);
    }
}
} // namespace

// Keeps the whole row as it was read, with a label such as "Der Befund 12", as the base a later
// change is compared with.
core::GelesenerSatz gelesenerBefund(const db::Row& zeile) {
    return {core::Record::fromRow(zeile), QStringLiteral("Der Befund ") + QString::number(zeile.toInt(QStringLiteral("LfdNr")))};
}

// Protects the current class and date from a save that did not mean them. A finding read with
// classes 4 and 2 whose text alone was edited arrives here with 4 in both columns, and Letzt_FK
// goes back to 2. If the user picked class 5, Fehlerklasse counts as changed and both columns stay
// 5.
void letzteWieGelesen(core::Record& rec, const QString& tabelle, const core::GelesenerSatz& gelesen) {
    // Without a read copy nobody can tell what the user changed, so the record is written as it
    // stands.
    if (gelesen.leer()) return;
    const QStringList geaendert = core::geaenderteFelder(tabelle, rec, gelesen);
    for (const auto& [letzt, quelle] : {std::pair{"Letzt_FK", "Fehlerklasse"}, std::pair{"Letzt_Dat", "Prf_Datum"}}) {
        const QString feld = QString::fromLatin1(letzt);
        if (rec.has(feld) && gelesen.werte.has(feld) && !geaendert.contains(QString::fromLatin1(quelle), Qt::CaseInsensitive))
            rec.set(feld, gelesen.werte.value(feld));
    }
}

// Makes the finding's tree title follow the object's name, cut to 32 characters. A missing object
// or one with ObjektArt below 2 leaves the title alone.
void titelNachObjekt(db::Connection& c, const QString& t020, int befund, const QString& t010, int objekt) {
    const auto o = c.first(QStringLiteral("SELECT ObjektArt, ObjektBezeichnung FROM %1 WHERE LfdNr=?").arg(t010), {objekt});
    if (!o || o->toInt(QStringLiteral("ObjektArt")) < 2) return;
    const QString titel = core::ersteZeichen(o->str(QStringLiteral("ObjektBezeichnung")), kTitelLaenge);
    // Rows that already carry the title are skipped. NULL needs its own test, because in SQL a
    // comparison of NULL with <> is not true and such a row would be passed over.
    c.execute(QStringLiteral("UPDATE %1 SET TreeTitle=? WHERE LfdNr=? AND (TreeTitle IS NULL OR TreeTitle<>?)").arg(t020), {titel, befund, titel});
}

SpeicherErgebnis speichereBefund(core::TDataModule01& dm, const BefundKontext& k, int befund, const BefundEingabe& e, const QDate& heute,
                                 const core::GelesenerSatz& gelesen) {
    // Refused here before a transaction is opened or a lock is taken.
    const SpeichernPruefung p = speichernPruefung(e);
    if (!p.fehler.isEmpty()) return ausFehler(core::WriteResult::refused(p.fehler));
    const int klasse = zuSchreibendeKlasse(e);
    SpeicherErgebnis out;
    // Remains the given number for a change; an insert replaces it with the one handed out by
    // withNextLfdNr.
    int nr = befund;
    // Set just before the roll-up. A failure after that point gets kKlassenFehler in front of its
    // cause, an earlier one is returned with its own message.
    bool klassenAbfrage = false;
    QString verweisHinweis;
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        // The returns before tx.commit() leave without committing, so finding, object and
        // playground change together or not at all.
        db::Transaction tx(c);
        const QString t020 = tab(dm, QStringLiteral("VAKO020"));
        // the order the finding is documented on, as stored now and held until the commit, before the
        // playground: closed meanwhile, or reached by a door that did not ask, the finding is closed with it as
        // at "Ändern"
        const std::optional<db::Row> stand = befund > 0 ? befundMitAuftrag(dm, t020, befund) : std::nullopt;
        core::halt("befund.auftragGehalten");
        // Taken before the finding is written and the classes are read. Otherwise two saves on one
        // playground could each compute its highest class without seeing the other's finding.
        sperreKlassen(dm, k.objekt, k.platz);
        core::Record rec = befundWerte(k, e, klasse, heute, gelesen);
        if (befund <= 0) {
            core::VerweisKopien kopien(c, t020);
            // The new row takes its customer from the object. What `kopien` notes on the way is
            // kept as text and returned with a successful save.
            const int kunde = core::kundeDesObjekts(dm, k.objekt, kopien);
            verweisHinweis = kopien.hinweisText();
            nr = core::withNextLfdNr(c, t020, [&](int next) {
                // The values set in this block belong to the creation of the finding. The change
                // below does not write them, so tenant, order, kind and creation mark stay as they
                // were; only the title is brought up to date separately.
                rec.set(QStringLiteral("Mandant"), core::mandantNr(dm));
                rec.set(QStringLiteral("LfdNr"), next);
                rec.set(QStringLiteral("Gruppe"), k.platz);
                rec.set(QStringLiteral("LfdNr_VAKO001"), kunde);
                rec.set(QStringLiteral("AtrNrS"), dm.GlAtrNrS);
                // GlNameEbene1 takes precedence; the object name from the context is used when it
                // is empty.
                rec.set(QStringLiteral("TreeTitle"), core::ersteZeichen(dm.GlNameEbene1.isEmpty() ? k.objName : dm.GlNameEbene1, kTitelLaenge));
                rec.set(QStringLiteral("Befund_Art"), k.prfArt);
                rec.set(QStringLiteral("ErstDat"), QDateTime::currentDateTime());
                rec.set(QStringLiteral("ErstKenn"), dm.GlNKz);
                rec.set(QStringLiteral("TreeImageIndex"), 1);
                core::insertRecord(c, t020, rec);
            });
        } else {
            // Judged on the row read under the order's lock, not on what the window showed. If the
            // row is gone there is nothing to judge, and the update below decides the outcome.
            if (stand)
                if (const Bearbeiten b = bearbeiten(dm, *stand); !b.erlaubt) return core::WriteResult::refused(b.warnung);
            rec.set(QStringLiteral("LfdNr"), befund);
            core::wieGelesenLassen(rec, gelesen, e.wieBeimLesen);   // whatever the widget made of a text left alone
            // Has to come after wieGelesenLassen: class and date fields put back there must count
            // as unchanged here.
            letzteWieGelesen(rec, t020, gelesen);
            // A copy is handed to the update, so the caller's read copy stays as it was.
            core::GelesenerSatz satz = gelesen;
            const core::WriteResult u = core::updateGelesen(c, t020, rec, satz);
            // A refusal, such as one for a row changed meanwhile, keeps its own text; only a
            // failure gets the general write message.
            if (u.isRefused()) return u;
            if (!u.ok())
                return fehler(QStringLiteral("Schreib-Fehler <SQLUpd_Befund_2052>:\r\n\r\nBefund mit LfdNr: ") + QString::number(befund) +
                              QStringLiteral(" kann nicht angepasst werden.\r\nDie Statusänderung kann nicht geschrieben werden!"));
            titelNachObjekt(c, t020, befund, tab(dm, QStringLiteral("VAKO010")), k.objekt);
        }
        klassenAbfrage = true;
        // The date is passed on only with sperreGesetzt. An invalid QDate tells schreibeKlassen to
        // leave the object's SperrDatum alone.
        out.klassen = schreibeKlassen(dm, k.objekt, k.platz, e.sperreGesetzt ? e.datum : QDate(), heute);
        // the caller's level as stored now, his staff row taken last
        if (befund > 0)
            if (const core::WriteResult s = core::stufePruefen(dm, kBefundAendern, k.stufe); !s.ok()) return s;
        tx.commit();
        return core::WriteResult::saved(nr);
    });
    if (!w.ok()) {
        // a failed roll-up undoes the finding too; its message says so
        if (klassenAbfrage && w.isFailed()) return ausFehler(core::WriteResult::failed(kKlassenFehler + QStringLiteral("\r\n\r\n") + w.message));
        return ausFehler(w);
    }
    static_cast<core::WriteResult&>(out) = w;
    out.befund = nr;
    // This is the class the input asked for, whereas out.klassen holds the rolled-up classes of
    // object and playground.
    out.befundKlasse = klasse;
    out.zustandHinweis = e.entfernt || e.gesperrt;
    out.verweisHinweis = verweisHinweis;
    dm.GlModify = true;
    return out;
}

// Repeats the roll-up alone, under the same checks and locks as a save, and does not write the
// finding. The input supplies just the values to check and the lock date; the classes come from
// the stored findings.
SpeicherErgebnis rechneKlassenNeu(core::TDataModule01& dm, const BefundKontext& k, const BefundEingabe& e, const QDate& heute) {
    const SpeichernPruefung p = speichernPruefung(e);
    if (!p.fehler.isEmpty()) return ausFehler(core::WriteResult::refused(p.fehler));
    SpeicherErgebnis out;
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Transaction tx(dm.db());
        sperreKlassen(dm, k.objekt, k.platz);
        out.klassen = schreibeKlassen(dm, k.objekt, k.platz, e.sperreGesetzt ? e.datum : QDate(), heute);
        tx.commit();
        return core::WriteResult::saved();
    });
    if (!w.ok()) return ausFehler(core::WriteResult::failed(kKlassenFehler + QStringLiteral("\r\n\r\n") + w.message));
    static_cast<core::WriteResult&>(out) = w;
    return out;
}

// ---- edit, delete, restore ----------------------------------------------------------------------

Bearbeiten bearbeiten(core::TDataModule01& dm, const db::Row& befund) {
    Bearbeiten b;
    const QString atr = befund.str(QStringLiteral("AtrNrS")).trimmed();
    QString ende;
    // Status "0" lies below the limit tested next, so a finding without an order can be edited.
    if (atr.isEmpty()) {
        b.status = QStringLiteral("0");
    } else {
        QString art, start, endePlan;
        // `ende` is filled by this call and appears in the warning as the day the order was
        // closed.
        b.status = core::SQL_VAKO061_AtrStatus(dm, QStringLiteral("VAKO061"), atr, art, start, endePlan, ende);
    }
    // the order window stores its status as text ("1 Aktiv"), the report run "3 FERTIG": the first character decides
    if (b.status.trimmed().left(1) > QLatin1String("1")) {
        b.warnung = QStringLiteral("ACHTUNG:\r\n\r\nDer Auftrag >") + atr + QStringLiteral("< auf dem der Befund dokumentiert ist, wurde am >") + ende +
                    QStringLiteral("< abgeschlossen!\r\nDer Befund darf nicht mehr geändert werden!");
        // "3 FERTIG" counts as closed, "1 Aktiv" does not. At level 99 the warning stays filled
        // although editing is permitted, so a caller has to look at both `erlaubt` and `warnung`.
        if (dm.GlZugriff != 99) return b;
    }
    b.erlaubt = true;
    // Only the first letter of the stored kind is handed on.
    b.prfArt = befund.str(QStringLiteral("Befund_Art")).left(1);
    return b;
}

core::WriteResult loeschenPruefung(const db::Row& befund, const QDateTime& jetzt) {
    const QDateTime bericht = befund.dateTime(QStringLiteral("Bericht"));
    // A report blocks the deletion while it is less than three days old. At noon on 10 March one
    // from 8 March blocks, one from the morning of 7 March no longer does and leaves the decision
    // to the check date.
    if (bericht.isValid() && bericht > jetzt.addDays(-3))
        return core::WriteResult::refused(
            QStringLiteral("ACHTUNG:\r\n\r\nBitte beachten Sie, dass erhobene Überprüfungsbefunde\r\nnach der Berichterstellung ('") +
            platform::dateText(bericht.date()) + QStringLiteral("') nicht mehr gelöscht werden dürfen!"));
    const QDate prf = befund.date(QStringLiteral("Prf_Datum"));
    // The seventh day still counts: a check of 1 March can be deleted up to and including 8 March.
    // A finding without a check date passes.
    if (prf.isValid() && prf.daysTo(jetzt.date()) > 7) return core::WriteResult::refused(kLoeschenFrist);
    // Only says that the checks passed; nothing has been written yet.
    return core::WriteResult::saved(befund.toInt(QStringLiteral("LfdNr")));
}

QString loeschenFrage(const QString& kurztext) {
    // The placeholder is for blank texts; other texts are shown untrimmed.
    const QString t = kurztext.trimmed().isEmpty() ? QStringLiteral("-kein Inhalt-") : kurztext;
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich sicher daß der Befund mit dem Inhalt:\r\n> ") + t +
           QStringLiteral(" <\r\nwirklich GELÖSCHT werden soll?");
}

core::WriteResult loescheBefund(core::TDataModule01& dm, int befund, const QDateTime& jetzt, int stufe) {
    return core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        core::sperrfolge(c, core::Sperre::Befund);
        // checked again on the row as it is now, held: a report booked since the window read it forbids the deletion
        if (const auto jetztZeile = c.first(QStringLiteral("SELECT LfdNr, Bericht, Prf_Datum FROM %1 WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO020"))) +
                                                c.dialect().forUpdate(),
                                            {befund}))
            if (const core::WriteResult p = loeschenPruefung(*jetztZeile, jetzt); !p.ok()) return p;
        // The row itself stays in the table. The classes of object and playground are not
        // recomputed here.
        QString sql = QStringLiteral("UPDATE %1 SET LoeDat=?, LoeKenn=? WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO020")));
        QVariantList binds{jetzt, dm.GlNKz, befund};
        // In tenant mode a finding whose object belongs to another customer matches no row and
        // ends in the failure below. The customer number is bound last because its placeholder
        // comes last.
        if (dm.GlMandSys > 0) {
            // the editor does not store the customer on the finding: its object tells whose it is
            sql += QStringLiteral(" AND LfdNr_VAKO010 IN (SELECT LfdNr FROM %1 WHERE LfdNr_VAKO001=?)").arg(tab(dm, QStringLiteral("VAKO010")));
            binds << dm.GlLfdNr001;
        }
        if (c.execute(sql, binds) == 0)
            return fehler(QStringLiteral("Der Befund-Satz konnte nicht gespeichert werden! <FS010_051/01>"));
        // Checked after the update, as in speichereBefund; a refusal returns before the commit and
        // so undoes the deletion mark.
        if (const core::WriteResult s = core::stufePruefen(dm, kBefundLoeschen, stufe); !s.ok()) return s;
        tx.commit();
        dm.GlModify = true;
        return core::WriteResult::saved(befund);
    });
}

QString wiederherstellenFrage(const QDateTime& loeDat) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll der am ") + platform::dateText(loeDat.date()) +
           QStringLiteral(" GELÖSCHTE Befund wieder AKTIVIERT werden!");
}

core::WriteResult stelleBefundWiederHer(core::TDataModule01& dm, int befund) {
    return core::guardWrite([&]() -> core::WriteResult {
        // One statement clears both marks, so no separate transaction is opened. A number without
        // a row is reported as a failure.
        if (dm.db().execute(QStringLiteral("UPDATE %1 SET LoeDat=NULL, LoeKenn=NULL WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO020"))),
                            {befund}) == 0)
            return fehler(QStringLiteral("Die Aufhebung des Löschkennzeichens konnte nicht gespeichert werden! <WR020/LoeKz>"));
        dm.GlModify = true;
        return core::WriteResult::saved(befund);
    });
}

// ---- recommendation -----------------------------------------------------------------------------

Empfehlung ladeEmpfehlung(core::TDataModule01& dm, int objekt, int befund) {
    // The finding number is set even when no recommendation is found, because speichereEmpfehlung
    // needs it to attach a new one.
    Empfehlung e;
    e.befund = befund;
    if (befund <= 0) return e;
    e.nr = core::Befund_Empfehlung(dm, QStringLiteral("VAKO021"), objekt, befund, e.kurz, e.lang);
    // A number of 0 or less means that there is no recommendation yet. Otherwise the whole row is
    // kept as the base for the later change.
    if (e.nr > 0) {
        try {
            if (const auto z = dm.db().first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO021"))), {e.nr}))
                e.gelesen = {core::Record::fromRow(*z), QStringLiteral("Die Empfehlung zum Befund ") + QString::number(befund)};
        } catch (const db::DbError&) {
            // without the row as read the save writes the texts as before
        }
    }
    return e;
}

core::WriteResult speichereEmpfehlung(core::TDataModule01& dm, const BefundKontext& k, Empfehlung& e) {
    // A recommendation refers to its finding by number, so the finding has to be saved first.
    if (e.befund <= 0) return core::WriteResult::refused(QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Befund gespeichert."));
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        const QString t = tab(dm, QStringLiteral("VAKO021"));
        // Only the stored texts are cut; `e` keeps what the user typed.
        const QString kurz = core::ersteZeichen(e.kurz, kEmpfehlungKurz), lang = core::ersteZeichen(e.lang, kEmpfehlungLang);
        if (e.nr <= 0) {
            core::Record r{{QStringLiteral("Mandant"), core::mandantNr(dm)},   {QStringLiteral("ErstDat"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                           {QStringLiteral("ErstKenn"), dm.GlNKz},              {QStringLiteral("ObjektArt"), k.objektArt},
                           {QStringLiteral("LfdNr_VAKO005"), dm.GlLfdNr005},    {QStringLiteral("LfdNr_VAKO010"), k.objekt},
                           {QStringLiteral("Gruppe_VAKO010"), k.platz},         {QStringLiteral("LfdNr_VAKO020"), e.befund},
                           {QStringLiteral("Kurztext"), kurz},                  {QStringLiteral("Langtext"), lang}};
            // The new number goes back into `e`, so the next save of the same recommendation
            // updates this row instead of inserting a second one.
            e.nr = int(core::insertRecordReturningId(c, t, r, QStringLiteral("LfdNr")));
        } else {
            core::Record r{{QStringLiteral("LfdNr"), e.nr},
                           {QStringLiteral("Kurztext"), kurz},
                           {QStringLiteral("Langtext"), lang},
                           {QStringLiteral("AendDat"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                           {QStringLiteral("AendKenn"), dm.GlNKz}};
            // only a text the user changed against the recommendation as loaded; one changed meanwhile elsewhere stays
            const core::WriteResult w = core::updateGelesen(c, t, r, e.gelesen);
            // A failure is reported as a recommendation not found, while a refusal is passed on
            // unchanged by the next check.
            if (w.isFailed())
                return fehler(QStringLiteral("Die Empfehlung zum Befund ") + QString::number(e.befund) + QStringLiteral(" wurde nicht gefunden."));
            if (!w.ok()) return w;
        }
        return core::WriteResult::saved(e.nr);
    });
    if (w.ok()) dm.GlModify = true;
    return w;
}

// ---- reporter -----------------------------------------------------------------------------------

bool mitMelder(const QString& befundArt) {
    // The first letter decides, in upper or lower case, so "E", "extern" and "m" have a reporter.
    return befundArt.startsWith(QLatin1Char('E'), Qt::CaseInsensitive) || befundArt.startsWith(QLatin1Char('M'), Qt::CaseInsensitive);
}

namespace {
std::optional<db::Row> melderZeile(core::TDataModule01& dm, int befund) {
    // Reporters of findings are marked by this fixed TabName together with the finding's number.
    // speichereMelder inserts the same pair, so both places must agree. With several rows the
    // lowest LfdNr is taken.
    return dm.db().first(QStringLiteral("SELECT * FROM %1 WHERE TabName=? AND LfdNr_Tab=? ORDER BY LfdNr").arg(tab(dm, QStringLiteral("VAKO006"))),
                         {QStringLiteral("VAKO006"), befund});
}
} // namespace

Melder ladeMelder(core::TDataModule01& dm, int befund) {
    Melder m;
    if (befund <= 0) return m;
    std::optional<db::Row> z;
    try {
        z = melderZeile(dm, befund);
    } catch (const db::DbError&) {
        // A failed read looks like a finding without a reporter. speichereMelder does not rely on
        // that and reads the row again before it chooses between insert and update.
        return m;
    }
    if (!z) return m;
    m.lfdNr = z->toInt(QStringLiteral("LfdNr"));
    m.name = z->str(QStringLiteral("Name1"));
    m.vorname = z->str(QStringLiteral("Name2"));
    m.telefon = z->str(QStringLiteral("Telefon1"));
    m.mobil = z->str(QStringLiteral("Mobil"));
    // The fax number is kept in Telefon2, here as in speichereMelder.
    m.fax = z->str(QStringLiteral("Telefon2"));
    m.mail = z->str(QStringLiteral("EMail"));
    m.strasse = z->str(QStringLiteral("Strasse"));
    m.plz = z->str(QStringLiteral("PLZ"));
    m.ort = z->str(QStringLiteral("Ort"));
    m.gelesen = {core::Record::fromRow(*z), QStringLiteral("Der Melder zum Befund ") + QString::number(befund)};
    return m;
}

core::WriteResult speichereMelder(core::TDataModule01& dm, int befund, Melder& m) {
    // Comes before the number check, so a missing table is reported even when there is no finding
    // yet.
    if (!core::Check_Tab_Exisitenz(dm, QStringLiteral("VAKO006"))) return core::WriteResult::failed(kMelderTabelleFehlt);
    // Without a finding nothing is written, and that counts as success.
    if (befund <= 0) return core::WriteResult::saved();
    std::optional<db::Row> z;
    try {
        z = melderZeile(dm, befund);
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(e);
    }
    core::Record r{{QStringLiteral("Name1"), m.name},     {QStringLiteral("SuchName"), core::ersteZeichen(m.name, 30)},   {QStringLiteral("Name2"), m.vorname},
                   {QStringLiteral("Telefon1"), m.telefon}, {QStringLiteral("Mobil"), m.mobil},    {QStringLiteral("Telefon2"), m.fax},
                   {QStringLiteral("EMail"), m.mail},     {QStringLiteral("Strasse"), m.strasse}, {QStringLiteral("PLZ"), m.plz},
                   {QStringLiteral("Ort"), m.ort}};
    core::WriteResult w;
    // The row as stored now decides between update and insert, not the number in `m`, so a
    // reporter added meanwhile does not get a second row beside it.
    if (z) {
        r.set(QStringLiteral("LfdNr"), z->toInt(QStringLiteral("LfdNr")));
        if (m.gelesen.leer() || m.gelesen.werte.toInt(QStringLiteral("LfdNr")) != r.toInt(QStringLiteral("LfdNr"))) {
            // the window showed no reporter: another workstation wrote one meanwhile. What the user typed goes
            // against empty fields as read, so a field he left empty keeps theirs and one both filled is refused.
            core::GelesenerSatz leer{core::Record::fromRow(*z), QStringLiteral("Der Melder zum Befund ") + QString::number(befund)};
            // Each field to be written counts as read empty, except LfdNr, which identifies the
            // row. A phone number left blank by the user then equals the read state and is no
            // change.
            for (const QString& f : r.fields())
                if (f.compare(QStringLiteral("LfdNr"), Qt::CaseInsensitive) != 0) leer.werte.set(f, QVariant(QMetaType(QMetaType::QString)));
            w = core::postEdit(dm, QStringLiteral("VAKO006"), r, leer);
        } else {
            // only what the user changed against the reporter as loaded; the search name follows the name
            r.set(QStringLiteral("SuchName"), core::wieGelesen(m.gelesen, QStringLiteral("SuchName"), core::ersteZeichen(m.name, 30), [&](const QVariant&) {
                      // With the name unchanged the stored search name is kept, even if it is not
                      // simply the first 30 characters of the name.
                      return m.gelesen.werte.str(QStringLiteral("Name1")) == m.name;
                  }));
            w = core::postEdit(dm, QStringLiteral("VAKO006"), r, m.gelesen);
        }
    } else {
        // These two values are what melderZeile looks for; without them the new row would not be
        // found again for its finding.
        r.set(QStringLiteral("TabName"), QStringLiteral("VAKO006"));
        r.set(QStringLiteral("LfdNr_Tab"), befund);
        w = core::postRow(dm, QStringLiteral("VAKO006"), r, core::PostMode::Insert);
    }
    if (w.ok()) {
        m.lfdNr = r.toInt(QStringLiteral("LfdNr"));
        dm.GlModify = true;
    }
    return w;
}

// ---- learning mode ------------------------------------------------------------------------------

std::optional<LernVorschlag> lernVorschlag(core::TDataModule01& dm, int objekt, const QString& langtext, std::optional<int> mandant) {
    // This fixed text and blank texts are not offered as templates.
    if (langtext == QLatin1String("ohne Befund")) return std::nullopt;
    LernVorschlag v;
    v.text = langtext.trimmed();
    if (v.text.isEmpty()) return std::nullopt;
    try {
        db::Connection& c = dm.db();
        const auto o = c.first(QStringLiteral("SELECT ObjektKlasse FROM %1 WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO010"))), {objekt});
        // An object that is not found gives an empty class, and the search goes on with that.
        v.klasse = o ? o->str(QStringLiteral("ObjektKlasse")) : QString();
        const QString t030 = tab(dm, QStringLiteral("VAKO030"));
        // The tenant condition is optional. It is appended at the end of both queries, so its
        // value has to be the last one bound.
        const QString nurMandant = mandant ? QStringLiteral(" AND Mandant=?") : QString();
        QVariantList werte{v.text, v.klasse};
        if (mandant) werte << *mandant;
        // The same text counts as present if it is stored for this class or for no class at all;
        // in either case nothing is offered.
        const QVariant da = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ObjektBezeichnung=? AND (ObjektKlasse=? OR ObjektKlasse=''"
                                                    " OR ObjektKlasse IS NULL)")
                                             .arg(t030) +
                                         nurMandant,
                                     werte);
        if (da.toInt() > 0) return std::nullopt;
        // Without the text the list fits the next query: text, class and tenant become class and
        // tenant.
        werte.removeFirst();
        // The row sought is the head of its group, whose LfdNr equals its Gruppe. With several
        // heads for the class the lowest number is used; with none there is no place for the
        // template and no offer.
        const auto kopf = c.first(QStringLiteral("SELECT LfdNr FROM %1 WHERE ObjektKlasse=? AND LfdNr=Gruppe").arg(t030) + nurMandant +
                                      QStringLiteral(" ORDER BY LfdNr"),
                                  werte);
        if (!kopf) return std::nullopt;
        v.kopf = kopf->toInt(QStringLiteral("LfdNr"));
    } catch (const db::DbError&) {
        // The offer is an extra, so a database error only means that none is made and no message
        // appears.
        return std::nullopt;
    }
    return v;
}

QString lernFrage(const LernVorschlag& v) {
    return QStringLiteral("Neuer Standard-Befund?\r\n\r\nWollen Sie den Befund \"") + v.text + QStringLiteral("\"\r\nfür die Objektklasse \"") +
           v.klasse + QStringLiteral("\"\r\nZUSÄTZLICH als Standard-Befund speichern?");
}

core::WriteResult schreibeStandardBefund(core::TDataModule01& dm, const LernVorschlag& v, const QString& langtext) {
    core::Record r{{QStringLiteral("TreeTitle"), core::ersteZeichen(v.text, kTitelLaenge)},
                   {QStringLiteral("TreeImageIndex"), 3},
                   {QStringLiteral("ObjektBezeichnung"), v.text},
                   {QStringLiteral("ObjektKlasse"), v.klasse},
                   {QStringLiteral("Befund"), true},
                   {QStringLiteral("Langtext1"), langtext}};
    const int vorher = dm.GlGruppe;
    // The group for the new row is passed through the shared dm.GlGruppe. The old value is put
    // back after the write, whether it was saved, refused or failed, since other code reads the
    // same field.
    dm.GlGruppe = v.kopf;
    // the catalogue row it hangs under looked for under the catalogue's lock, which its deletion takes: a row
    // deleted meanwhile is never named (its number goes to the next new row)
    const core::WriteResult w = core::guardWrite([&] {
        db::Transaction t(dm.db());
        // A head number of 0 names no row, so the lock and the lookup are left out.
        if (v.kopf > 0) {
            core::lfdNrSperren(dm.db(), QStringLiteral("VAKO030"));
            if (!dm.db().first(QStringLiteral("SELECT LfdNr FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO030")) +
                                   QStringLiteral(" WHERE LfdNr=?"),
                               {v.kopf}))
                return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nDie Objektklasse \"") + v.klasse +
                                                  QStringLiteral("\" wurde inzwischen gelöscht!"));
        }
        const core::WriteResult p = core::postRow(dm, QStringLiteral("VAKO030"), r, core::PostMode::Insert);
        // Without a successful insert the transaction ends uncommitted, and the result still tells
        // the caller why.
        if (p.ok()) t.commit();
        return p;
    });
    dm.GlGruppe = vorher;
    if (w.ok()) dm.GlModify = true;
    // A class deleted meanwhile keeps its own message; a failure is replaced by the general text
    // kLernFehler.
    if (w.isRefused()) return w;
    return w.ok() ? w : core::WriteResult::failed(kLernFehler);
}

QString lernErfolg(const QString& text) {
    return QStringLiteral("Vollzugsmeldung:\r\n\r\nDer Standard-Befund: \r\n  ") + text + QStringLiteral("\r\nwurde wunschgemäß gepeichert!");
}

} // namespace findings
