/*
 * Moves an object from one playground to another and supplies what a dialog needs for it.
 * Lies_ObjektDaten reads the starting values, zielAbfrage, zielSpalten and zielStil describe the
 * list of possible targets, and zielWaehlen turns the chosen row into the values to show.
 * Schreib_Umzug then checks the input again and does all writing in one transaction, reading
 * object and target afresh under locks. neueIdentNr serves both the selection and the write, which
 * lets the write recognise a proposed ident. umzugTabelleBereit has to run beforehand, because the
 * write inserts into VAKO019 without checking for the table.
 */
#include "playgrounds/SPP_ObjektUmzug.h"

#include "core/Sperrfolge.h"
#include "core/AnzeigeText.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/RowUpdate.h"
#include "core/Eingabe.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/TableDataset.h"
#include "core/Vako_Upgrade.h"
#include "core/Verweise.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QColor>
#include <QDateTime>

namespace playgrounds {

// Schreib_Umzug also returns this when the object's row is gone at write time; it then follows
// kUmzugFehlgeschlagen as the cause.
const QString kUmzugObjektNichtLesbar =
    QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nDie Daten des umzuziehenden Objekts können nicht gelesen werden!");
const QString kUmzugTabelleFehlt = QStringLiteral(
    "Datenbank-Fehler:\r\n\r\nFehler bei Objekt-Umzugstabelle <CR_019.1>\r\nBitte wenden Sie sich an Ihren Software-Betreuer.");
const QString kUmzugKeinDatum =
    QStringLiteral("Hinweis:\r\n\r\nEs ist kein Umzugs-Datum eingegeben!\r\nOhne Datum kann keine Verarbeitung stattfinden.");
const QString kUmzugKeinZiel =
    QStringLiteral("Hinweis:\r\n\r\nEs ist kein Umzugs-Ziel eingegeben!\r\nOhne Ziel kann kein Umzug stattfinden.");
const QString kUmzugKeineZielNr = QStringLiteral(
    "Hinweis:\r\n\r\nEs ist kein Umzugs-Ziel (IdNr) vorhanden!\r\nOhne Platznr des Ziels kann kein Umzug stattfinden.");
// Heads the message of a failed write, not of a refused one. Its promise that nothing was changed
// rests on the commit being the last database step of Schreib_Umzug.
const QString kUmzugFehlgeschlagen =
    QStringLiteral("Fehler:\r\n\r\nDer Umzug des Objektes konnte nicht ausgeführt werden,\r\nes wurden KEINE Änderungen vorgenommen!");

namespace {

// An object moved on other workstations again and again while this move waited for its locks.
constexpr int kUmzugVersuche = 5;
const QString kUmzugWiederholtBewegt =
    QStringLiteral("Das Objekt wurde während des Umzugs mehrmals an einem anderen Arbeitsplatz umgezogen.");

// Returned by the write itself when the target row is missing, is not a place or has another
// client than the object. The list filters by the same rules, but the row may have changed since
// it was listed.
const QString kZielKeinPlatz =
    QStringLiteral("Hinweis:\r\n\r\nDas Umzugs-Ziel ist kein Platz dieses Mandanten!\r\nEin Umzug ist NICHT möglich.");

// Must agree with the ObjektArt condition in zielAbfrage, otherwise the list offers targets that
// the write refuses. Kinds 0, 1 and 99 pass, 2 to 98 do not.
bool zielIstPlatz(int objektArt) { return objektArt < 2 || objektArt == 99; }

// COALESCE makes a null sort like an empty text instead of wherever the database puts nulls, and
// upper keeps case from splitting the order.
QString zielTextOrder(const db::Dialect& d, const QString& column) {
    return d.upper(QStringLiteral("COALESCE(") + column + QStringLiteral(", '')"));
}

// Sorts by the searched column when that search field holds text, with the designation as second
// key. For example, feld Ort with "Kiel" sorts by town and then designation, while Ort with blanks
// sorts by designation alone. The typed text decides which column is used and does not enter the
// SQL here.
QString zielOrder(const db::Dialect& d, ZielFeld feld, const ZielSuche& s) {
    const QString bez = zielTextOrder(d, QStringLiteral("o.ObjektBezeichnung"));
    const auto dann = [&](const QString& col) { return zielTextOrder(d, col) + QStringLiteral(", ") + bez; };
    const auto gefuellt = [](const QString& t) { return !t.trimmed().isEmpty(); };
    switch (feld) {
    case ZielFeld::InvNr: if (gefuellt(s.invnr)) return zielTextOrder(d, QStringLiteral("o.ObjektIdNr")); break;
    case ZielFeld::Standort: if (gefuellt(s.standort)) return dann(QStringLiteral("o.ObjektStandort")); break;
    case ZielFeld::Strasse: if (gefuellt(s.strasse)) return dann(QStringLiteral("a.Adr_Strasse")); break;
    case ZielFeld::Plz: if (gefuellt(s.plz)) return dann(QStringLiteral("a.Adr_PLZ")); break;
    case ZielFeld::Ort: if (gefuellt(s.ort)) return dann(QStringLiteral("a.Adr_Ort")); break;
    case ZielFeld::Bezeichnung: case ZielFeld::Keins: break;
    }
    return bez;
}

// One "UMZUG" entry of the record card, dated and titled with the move date by the table's stamp.
void umzugEintrag(core::TDataModule01& dm, const QDate& datum, int objekt, int platz, const QString& text) {
    // LfdNr_VAKO010_A takes the playground the entry belongs to, so one move needs two calls, one
    // for the old place and one for the new. The text is cut to 120 characters.
    core::Record rec{{QStringLiteral("DokDat"), datum},
                     {QStringLiteral("SA"), QStringLiteral("UMZUG")},
                     {QStringLiteral("PersNr"), dm.GlPersNr.trimmed()},
                     {QStringLiteral("AtrNr"), QStringLiteral("0")},
                     {QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001},
                     {QStringLiteral("LfdNr_VAKO005"), dm.GlLfdNr005},
                     {QStringLiteral("LfdNr_VAKO010"), objekt},
                     {QStringLiteral("LfdNr_VAKO010_A"), platz},
                     {QStringLiteral("Text"), core::ersteZeichen(text, 120)}};
    // The function has no result, so an insert that was not saved can be reported only by an
    // exception, which also keeps Schreib_Umzug from reaching its commit.
    const core::WriteResult w = core::postRow(dm, QStringLiteral("VAKO011"), rec, core::PostMode::Insert);
    core::wirfWennNichtGespeichert(w);
}

} // namespace

QString pruefArtenTabelle(core::TDataModule01& dm) {
    return core::kundenTabelle(dm, QStringLiteral("VAKO017"));
}

// The playground is read first and may be missing without harm; its fields then stay as they are
// in a new UmzugQuelle. If the object's own row is missing, the function returns early, possibly
// with the place filled in, so callers must test objektGelesen before using the object's fields.
UmzugQuelle Lies_ObjektDaten(core::TDataModule01& dm, const UmzugObjekt& o, const QDate& heute) {
    db::Connection& c = dm.db();
    const QString t010 = core::spp::objectTable(dm);
    UmzugQuelle q;
    if (const auto p = c.first(QStringLiteral("SELECT ObjektBezeichnung FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?"), {o.u_LfdNrPlatz}))
        q.platzName = p->str(QStringLiteral("ObjektBezeichnung"));
    if (const auto a = c.first(QStringLiteral("SELECT Adr_Strasse, Adr_PLZ, Adr_Ort FROM ") + core::spp::siteTable(dm) +
                                   QStringLiteral(" WHERE LfdNr=?"),
                               {o.u_LfdNrPlatz})) {
        q.platzStrasse = a->str(QStringLiteral("Adr_Strasse"));
        q.platzPlz = a->str(QStringLiteral("Adr_PLZ"));
        q.platzOrt = a->str(QStringLiteral("Adr_Ort"));
    }
    // COALESCE gives an object without a client the number 0, the same form zielAbfrage and
    // Schreib_Umzug compare, so null and 0 count as the same client.
    const auto r = c.first(QStringLiteral("SELECT ObjektIdNr, oGruppe, ObjektStandort, EntferntDat, Status0Info, "
                                          "COALESCE(LfdNr_VAKO001, 0) AS kunde FROM ") +
                               t010 + QStringLiteral(" WHERE LfdNr=?"),
                           {o.u_LfdNrObj});
    if (!r) return q;
    q.objektGelesen = true;
    q.identNr = r->str(QStringLiteral("ObjektIdNr"));
    q.platzNr = r->toInt(QStringLiteral("oGruppe"));
    q.standort = r->str(QStringLiteral("ObjektStandort"));
    // A removal date already stored on the object is taken as the move date; without a valid one
    // it is heute.
    const QDate entfernt = r->value(QStringLiteral("EntferntDat")).toDate();
    q.umzugAm = entfernt.isValid() ? entfernt : heute;
    q.bemerkung = r->str(QStringLiteral("Status0Info"));
    q.lfdNr001 = r->toInt(QStringLiteral("kunde"));
    return q;
}

bool umzugTabelleBereit(core::TDataModule01& dm) {
    return core::Check_Tab_Exisitenz(dm, QStringLiteral("VAKO019"), true, true);
}

// One filled field among location, street, postcode and town is enough. Designation and inventory
// number do not count, so a search by name alone gives false.
bool mitAdresse(const ZielSuche& s) {
    return !s.standort.trimmed().isEmpty() || !s.strasse.trimmed().isEmpty() || !s.plz.trimmed().isEmpty() ||
           !s.ort.trimmed().isEmpty();
}

// The LEFT JOIN keeps places without an address row in the list, but a filter on street, postcode
// or town drops them, since their address columns are null.
core::GridQuery zielAbfrage(core::TDataModule01& dm, int lfdNr001, const ZielSuche& s, ZielFeld feld) {
    db::Connection& c = dm.db();
    const QString sql = QStringLiteral(
        "SELECT o.LfdNr, o.olfdnr, o.ogruppe, o.Gruppe, o.ObjektKlasse, o.ObjektBezeichnung, o.ObjektIdNr, o.ObjektStandort, "
        "o.ObjektArt, a.Adr_Strasse AS adr_Strasse, a.Adr_PLZ AS adr_PLZ, a.Adr_Ort AS adr_Ort FROM ") +
        core::spp::objectTable(dm) + QStringLiteral(" o LEFT JOIN ") + core::spp::siteTable(dm) +
        QStringLiteral(" a ON a.LfdNr=o.LfdNr");
    db::Conditions w(c.dialect());
    w.compare(QStringLiteral("o.LfdNr"), QStringLiteral(">"), 0);
    w.equals(QStringLiteral("o.Mandant"), core::spp::mandant(dm));
    // only the object's own client: another client's place would carry it off to that client
    w.equals(QStringLiteral("COALESCE(o.LfdNr_VAKO001, 0)"), lfdNr001);
    // The SQL form of zielIstPlatz; change both together. A row whose ObjektArt is null meets
    // neither comparison and is not listed.
    w.add(QStringLiteral("(o.ObjektArt<?) OR (o.ObjektArt=?)"), {2, 99});
    // A blank field must add no condition: even a match on empty text would drop rows whose column
    // is null, such as places without an address.
    const auto filter = [&](const QString& col, const QString& typed) {
        if (!typed.trimmed().isEmpty()) w.contains(col, typed.trimmed());
    };
    filter(QStringLiteral("o.ObjektBezeichnung"), s.bezeichnung);
    filter(QStringLiteral("o.ObjektIdNr"), s.invnr);
    filter(QStringLiteral("o.ObjektStandort"), s.standort);
    filter(QStringLiteral("a.Adr_Strasse"), s.strasse);
    filter(QStringLiteral("a.Adr_PLZ"), s.plz);
    filter(QStringLiteral("a.Adr_Ort"), s.ort);
    // The key is given twice because both joined tables have a LfdNr: qualified for use inside the
    // SQL, bare as the name of the result column.
    return {sql + w.where(), w.binds(), zielOrder(c.dialect(), feld, s), QStringLiteral("o.LfdNr"), QStringLiteral("LfdNr")};
}

// The field names have to match the columns and aliases selected in zielAbfrage, including the
// lower-case adr_ names.
QList<core::GridColumn> zielSpalten() {
    return {{QStringLiteral("ObjektIdNr"), QStringLiteral("InvNr"), 10},
            {QStringLiteral("ObjektKlasse"), QStringLiteral("Platz-Kategorie"), 15},
            {QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"), 20},
            {QStringLiteral("ObjektStandort"), QStringLiteral("Standort"), 15},
            {QStringLiteral("adr_Strasse"), QStringLiteral("Strasse"), 20},
            {QStringLiteral("adr_PLZ"), QStringLiteral("PLZ"), 6},
            {QStringLiteral("adr_Ort"), QStringLiteral("Ort"), 20}};
}

// Kinds 0 and 99 appear in green; kind 1, which the list also contains, keeps the default colour.
core::GridStyle zielStil(const db::Row& r) {
    core::GridStyle st;
    const int art = r.toInt(QStringLiteral("ObjektArt"));
    if (art == 0 || art == 99) st.foreground = QColor(0, 0x80, 0);
    return st;
}

// Replaces an empty or generated ident and leaves one assigned by hand alone. With place 12 and
// object number 7, "" and "SP-3-7" both become "SP-12-7", while "A-100" stays. The prefix test is
// case-sensitive, so "sp-3-7" stays too.
QString neueIdentNr(const QString& alt, int zielPlatzNr, int oLfdNr) {
    if (alt.isEmpty() || (alt.size() >= 3 && alt.startsWith(QLatin1String("SP-"))))
        return QStringLiteral("SP-%1-%2").arg(zielPlatzNr).arg(oLfdNr);
    return alt;
}

// QVariantMap keys are case-sensitive, so readers must use the mixed spelling exactly as written
// here.
QVariantMap umzugFelder(const ObjektUmzugErg& e) {
    return {{QStringLiteral("Erg_LfdNr"), e.Erg_LfdNr},         {QStringLiteral("erg_neu"), e.erg_neu},
            {QStringLiteral("Erg_invnr"), e.Erg_invnr},         {QStringLiteral("Erg_Bez"), e.Erg_Bez},
            {QStringLiteral("Erg_Standort"), e.Erg_Standort},   {QStringLiteral("erg_strasse"), e.erg_strasse},
            {QStringLiteral("erg_ort"), e.erg_ort},             {QStringLiteral("erg_plz"), e.erg_plz}};
}

ZielWahl zielWaehlen(const db::Row& r, const QString& aktIdent, int oLfdNr, bool mitAdr) {
    ZielWahl z;
    z.name = r.str(QStringLiteral("ObjektBezeichnung"));
    z.platzNr = r.toInt(QStringLiteral("ogruppe"));
    z.lfdNr = r.toInt(QStringLiteral("Gruppe"));
    z.identNr = neueIdentNr(aktIdent, z.platzNr, oLfdNr);
    // Without mitAdr the address stays empty in the result, and therefore in erg as well.
    if (mitAdr) {
        z.strasse = r.str(QStringLiteral("adr_Strasse"));
        z.plz = r.str(QStringLiteral("adr_PLZ"));
        z.ort = r.str(QStringLiteral("adr_Ort"));
    }
    z.erg.Erg_LfdNr = r.toInt(QStringLiteral("LfdNr"));
    z.erg.Erg_invnr = r.str(QStringLiteral("ObjektIdNr"));
    z.erg.Erg_Bez = z.name;
    const QString standort = r.str(QStringLiteral("ObjektStandort"));
    // The location and address go into erg together as soon as one of the four has text. With
    // mitAdr false the location alone decides: "Nord" is copied along with three empty address
    // fields.
    if (!(standort + z.strasse + z.ort + z.plz).isEmpty()) {
        z.erg.Erg_Standort = standort;
        z.erg.erg_strasse = z.strasse;
        z.erg.erg_ort = z.ort;
        z.erg.erg_plz = z.plz;
    }
    return z;
}

// bemerkungFrage spells out the same wording in its question, so a change here has to be made
// there too, or the user confirms a different text from the one proposed.
QString bemerkungVorschlag(const QString& ziel) { return QStringLiteral("Umzug auf >") + ziel + QStringLiteral("<"); }

QString bemerkungFrage(const QString& alt, const QString& ziel) {
    return QStringLiteral("ACHTUNG:\r\n\r\nSoll die alte Bemerkung:\r\n>") + alt + QStringLiteral("<\r\ndurch den folgenden Text:\r\n>Umzug auf ") +
           ziel + QStringLiteral("<\r\nersetzt werden?");
}

QString umzugErfolg(const QString& identNr) {
    return QStringLiteral("Umzugs-Hinweis:\r\n\r\nDer Umzug des Objektes wurde korrekt verarbeitet!\r\nDie neue Objekt-Ident-Nr lautet:\r\n-> ") +
           identNr + QStringLiteral(" <-");
}

// Input errors are refused before the database is touched. The write then runs in a transaction
// per attempt, and each early return inside it leaves before the commit.
core::WriteResult Schreib_Umzug(core::TDataModule01& dm, const UmzugObjekt& o, const UmzugEingabe& eingabe) {
    UmzugEingabe e = eingabe;
    // Typed text takes precedence over e.datum, so an unreadable entry is refused rather than
    // replaced by the older date. With blank text e.datum is used.
    if (!e.datumText.trimmed().isEmpty()) {
        const core::DatumImBereich d = core::datumEingabe(QStringLiteral("Umzug am"), e.datumText);
        if (!d.fehler.isEmpty()) return core::WriteResult::refused(core::eingabeFehler(d.fehler));
        e.datum = d.datum;
    }
    if (!e.datum.isValid()) return core::WriteResult::refused(kUmzugKeinDatum);
    // A date that arrived as a QDate has not been through the text check above, so it is checked
    // here as well.
    if (const QString f = core::datumFehler(QStringLiteral("Umzug am"), e.datum); !f.isEmpty())
        return core::WriteResult::refused(core::eingabeFehler(f));
    if (e.zielName.trimmed().isEmpty()) return core::WriteResult::refused(kUmzugKeinZiel);
    if (e.zielPlatzNr <= 0 || e.zielLfdNr <= 0) return core::WriteResult::refused(kUmzugKeineZielNr);
    QString geschrieben;   // the ident the move gave the object
    core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        const QString t010 = core::spp::objectTable(dm);
        const QString spalten = QStringLiteral("SELECT LfdNr, Gruppe, oGruppe, OLfdNr, ObjektArt, ObjektIdNr, ObjektBezeichnung, "
                                               "COALESCE(LfdNr_VAKO001, 0) AS kunde FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?");
        // The playground the object stands under and the target are locked in the roll-up's order (the
        // playgrounds by number) before the object's row; an object moved meanwhile lets the locks go and
        // takes them again for the playground it has come to.
        for (int versuch = 0; versuch < kUmzugVersuche; ++versuch) {
            db::Transaction tx(c);
            // Read without a lock, just to learn which playground must be locked before the
            // object. The value is not relied on until the locked read below confirms it.
            const auto vorher = c.first(QStringLiteral("SELECT Gruppe FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?"), {o.u_LfdNrObj});
            if (!vorher) return core::WriteResult::failed(kUmzugObjektNichtLesbar);
            // Both places go into one call so that the order does not depend on the direction of
            // the move. If each move locked its old place first, one from 5 to 9 and one from 9 to
            // 5 could wait for each other forever.
            core::sperreZumBewerten(c, t010, {vorher->toInt(QStringLiteral("Gruppe")), e.zielLfdNr});
            core::sperrfolge(c, core::Sperre::Objekt);
            const auto objekt = c.first(spalten + c.dialect().forUpdate(), {o.u_LfdNrObj});
            if (!objekt) return core::WriteResult::failed(kUmzugObjektNichtLesbar);
            const int alt = objekt->toInt(QStringLiteral("Gruppe"));
            // If the first read gave playground 5 and the locked read gives 7, the lock on 5
            // protects the wrong place. The attempt ends uncommitted and the next one starts from
            // 7.
            if (alt != vorher->toInt(QStringLiteral("Gruppe"))) continue;
            const auto ziel = c.first(spalten, {e.zielLfdNr});
            if (!ziel || !zielIstPlatz(ziel->toInt(QStringLiteral("ObjektArt"))) ||
                ziel->toInt(QStringLiteral("kunde")) != objekt->toInt(QStringLiteral("kunde")))
                return core::WriteResult::refused(kZielKeinPlatz);
            // From here on the numbers come from the target's current row, not from the dialog,
            // whose copy may be out of date. e.zielPlatzNr still serves to recognise the proposed
            // ident.
            const int neu = ziel->toInt(QStringLiteral("LfdNr"));
            const int zielNr = ziel->toInt(QStringLiteral("oGruppe"));
            const QString altName = c.scalar(QStringLiteral("SELECT ObjektBezeichnung FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?"), {alt}).toString();
            // Kept from before the update because the entry on the old playground's card names the
            // previous ident.
            const QString identVorher = objekt->str(QStringLiteral("ObjektIdNr"));
            // the proposal follows the ident another workstation may have given the object since the dialog read it
            const bool vorgeschlagen = e.identNr == neueIdentNr(e.identGelesen, e.zielPlatzNr, o.u_olfdnrObj);
            // Say the dialog read "SP-3-7" and proposed "SP-12-7" for place 12. If that was left
            // unchanged and the object meanwhile holds "A-100", the object keeps "A-100". A typed
            // "X1" differs from the proposal and is written as it is.
            const QString ident = vorgeschlagen ? neueIdentNr(identVorher, zielNr, objekt->toInt(QStringLiteral("OLfdNr"))) : e.identNr;

            // the remark left as read keeps whatever the object holds now
            core::GelesenerSatz bemerkung{core::Record{{QStringLiteral("Status0Info"), e.bemerkungGelesen}},
                                          QStringLiteral("Das Objekt ") + o.u_ObjBez.trimmed()};
            // Runs before the other writes, and its result is returned unchanged, so a remark that
            // cannot be saved stops the whole move with its own message.
            if (const core::WriteResult b = core::updateGelesen(
                    c, t010, core::Record{{QStringLiteral("LfdNr"), o.u_LfdNrObj}, {QStringLiteral("Status0Info"), e.bemerkung}}, bemerkung);
                !b.ok())
                return b;
            core::updateRows(dm, t010, {{"oGruppe", zielNr}, {"Gruppe", neu}, {"ObjektStandort", e.standort}, {"ObjektIdNr", ident}},
                             db::Conditions(c.dialect()).equals(QStringLiteral("LfdNr"), o.u_LfdNrObj));
            // Matched by the object's number, not by its old ident, so rows that carried a
            // different ident are brought into line too.
            core::updateRows(dm, pruefArtenTabelle(dm), {{"ObjektIdNr", ident}},
                             db::Conditions(c.dialect()).equals(QStringLiteral("LfdNr_VAKO010"), o.u_LfdNrObj), false);
            // every row that repeats the object's playground follows it
            core::kopienNachziehen(dm, QStringLiteral("VAKO010"), {o.u_LfdNrObj});

            // The history stores both playgrounds by LfdNr, not by the visible place number in
            // oGruppe.
            core::Record hist{{QStringLiteral("U_Datum"), e.datum},
                              {QStringLiteral("TreeTitle"), core::ersteZeichen(o.u_ObjBez, 32)},
                              {QStringLiteral("LfdNr_VAKO010"), o.u_LfdNrObj},
                              {QStringLiteral("Gruppe_VAKO010_alt"), alt},
                              {QStringLiteral("Gruppe_VAKO010_neu"), neu}};
            const core::WriteResult h = core::postRow(dm, core::spp::table(dm, QStringLiteral("VAKO019")), hist, core::PostMode::Insert);
            core::wirfWennNichtGespeichert(h);

            // The old playground's entry says where the object went, the next one tells the new
            // playground where it came from. For a move from Nord to Süd they end in "umgezogen
            // auf: Süd" and "umgezogen von: Nord".
            umzugEintrag(dm, e.datum, o.u_LfdNrObj, alt,
                          o.u_ObjBez + core::klammerZusatz(identVorher) + QStringLiteral(" umgezogen auf: ") + e.zielName);
            umzugEintrag(dm, e.datum, o.u_LfdNrObj, neu, o.u_ObjBez + QStringLiteral(" umgezogen von: ") + altName);

            // both playgrounds: the old one may have lost its worst object
            const core::ObjektStatusErgebnis fk = core::Check_ObjektStatus_Plaetze(
                dm, true, t010, QStringLiteral("VAKO020"), alt == neu ? QList<int>{neu} : QList<int>{alt, neu}, false);
            // The evaluation runs before the commit, so its failure gives up the move as well and
            // no playground is left with a class that ignores it.
            if (!fk.ok) return core::WriteResult::failed(QStringLiteral("Die Fehlerklassen der Plätze konnten nicht neu bewertet werden."));
            core::halt("umzug.vorCommit");
            tx.commit();
            // Set after the commit, so the success message names the ident actually stored, which
            // may differ from the one entered.
            geschrieben = ident;
            return core::WriteResult::saved(o.u_LfdNrObj);
        }
        // Reached when all kUmzugVersuche attempts found the object under a different playground
        // than the one just locked.
        return core::WriteResult::failed(kUmzugWiederholtBewegt);
    });
    if (w.ok()) {
        dm.GlModify = true;
        w.message = umzugErfolg(geschrieben);
    } else if (w.isFailed()) {
        // Failures get the general text with the cause behind it. A refusal keeps its own message,
        // which already tells the user what to correct.
        w.message = kUmzugFehlgeschlagen + QStringLiteral("\r\n\r\nUrsache: ") + w.message;
    }
    return w;
}

} // namespace playgrounds
