/*
 * Supplies the rows, texts, colours and writes behind the contact form's tab pages, all keyed by
 * the contact's LfdNr and without widgets. Each list has one function that builds its query; the
 * grid can take that query as it is, while the plain list function beside it runs the same one, so
 * both show the same rows. Contact persons and deviating addresses share the table VAKO002 and are
 * told apart by TreeTitle, so the titles written here must match those the person list excludes.
 * Saves report their outcome as a core::WriteResult, and a saved or deleted contact person also
 * sets dm.GlModify.
 */
#include "contacts/Vako_Kunden_Tabs.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/RunningNumbers.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Resolver.h"

#include <QDateTime>

namespace contacts {

using core::Record;

// LfdNr, Mandant and TreeTitle are not among these columns: the number is added when saving, and
// the other two decide which list a row belongs to. Like the other constants here this is filled
// at program start, so static initialisers in other source files must not rely on it.
const QStringList kAnsprechFelder = {
    QStringLiteral("SuchName"), QStringLiteral("Name1"),    QStringLiteral("Name2"),     QStringLiteral("Name3"),
    QStringLiteral("Anrede1"),  QStringLiteral("Anrede2"),  QStringLiteral("Abteilung"), QStringLiteral("Beruf"),
    QStringLiteral("Stellung"), QStringLiteral("Vorgesetzter"), QStringLiteral("Telefon"), QStringLiteral("Telefax"),
    QStringLiteral("Mobil"),    QStringLiteral("EMail"),    QStringLiteral("Strasse"),   QStringLiteral("Postfach"),
    QStringLiteral("PLZP"),     QStringLiteral("LKZ"),      QStringLiteral("PLZS"),      QStringLiteral("Ort"),
    QStringLiteral("Bemerkung")};
const QString kPostfachFrage = QStringLiteral("Postfach/Strasse?\r\n\r\nSoll die Adresse mit Postfach ausgegeben werden?");
// Also the filter for writing: schreibeAbwAdresse copies exactly these columns, so a field added
// to the window is not stored until it is named here. Both postcodes are included because PLZP
// goes with the post box and PLZS with the street.
const QStringList kAbwFelder = {QStringLiteral("Name1"),    QStringLiteral("Name2"), QStringLiteral("Name3"),
                                QStringLiteral("Strasse"),  QStringLiteral("Postfach"), QStringLiteral("PLZP"),
                                QStringLiteral("LKZ"),      QStringLiteral("PLZS"),  QStringLiteral("Ort")};
const QString kReferenzFehler = QStringLiteral("Fehler <SEL001_REF>:\r\n\r\nDie RefenzNummern konnten nicht ermittelt werden.");
const QString kNachweiseFehler = QStringLiteral("Fehler:\r\n\r\nEs konnten keine Datensätze ermittelt werden!");
const QString kKeineDokumente = QStringLiteral("Keine Dokumente zum Kontakt abgelegt!");
const QString kKeineAdresse =
    QStringLiteral("Hinweis:\r\n\r\nFür den Kontakt ist KEINE Adresse eingetragen.\r\n\r\nDie Karte wird NICHT ausgegeben!");

namespace {
const QString kVAKO002 = QStringLiteral("VAKO002");
QString s(const Record& r, const char* f) { return r.str(QLatin1String(f)); }
bool gesetzt(const Record& r, const char* f) { return !r.isEmpty(QLatin1String(f)); }
} // namespace

// ---- contact persons -----------------------------------------------------------------------------

core::GridQuery ansprechAbfrage(core::TDataModule01& dm, int lfdNr001) {
    // COALESCE is needed because NULL NOT IN (...) is not true in SQL; without it every person
    // whose TreeTitle is NULL would vanish from the list. The two titles are those abwTitel
    // returns.
    return {QStringLiteral("SELECT * FROM VAKO002 WHERE Mandant=? AND LfdNr_VAKO001=? "
                           "AND COALESCE(TreeTitle,'') NOT IN ('LSAnschr','REAnschr')"),
            {dm.GlMandant.toInt(), lfdNr001}, QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

db::Rows ansprechpartner(core::TDataModule01& dm, int lfdNr001) {
    const core::GridQuery q = ansprechAbfrage(dm, lfdNr001);
    return dm.db().select(core::gridSql(q), q.binds);
}

core::GelesenerSatz gelesenerAnsprechpartner(const db::Row& zeile) {
    // Name2 goes before Name1. The outer trim removes the joining blank when one of them is empty:
    // Name2 "" and Name1 "Muster" give "Der Ansprechpartner Muster".
    return {Record::fromRow(zeile), QStringLiteral("Der Ansprechpartner ") +
                                        (zeile.str(QStringLiteral("Name2")).trimmed() + QLatin1Char(' ') + zeile.str(QStringLiteral("Name1")).trimmed()).trimmed()};
}

core::WriteResult speichereAnsprechpartner(core::TDataModule01& dm, int lfdNr001, int lfdNr002, Record felder, core::GelesenerSatz gelesen) {
    // The stamp takes the contact from GlSchluessel, as the tab change sets it.
    dm.GlSchluessel = lfdNr001;
    // felder is passed by value, so adding the key leaves the caller's record unchanged. A
    // lfdNr002 of 0 or less adds no key and leads to the insert below, where gelesen is not used.
    if (lfdNr002 > 0) felder.set(QStringLiteral("LfdNr"), lfdNr002);
    const core::WriteResult r =
        lfdNr002 > 0 ? core::postEdit(dm, kVAKO002, felder, gelesen) : core::postRow(dm, kVAKO002, felder, core::PostMode::Insert);
    // Set only after a successful write; a refused or failed save leaves the flag as it was.
    if (r.ok()) dm.GlModify = true;
    return r;
}

core::WriteResult loescheAnsprechpartner(core::TDataModule01& dm, int lfdNr002) {
    const core::WriteResult r = core::deleteRow(dm, kVAKO002, lfdNr002);
    if (r.ok()) dm.GlModify = true;
    return r;
}

// ---- address texts -------------------------------------------------------------------------------

QString ortZeile(const QString& lkz, const QString& plz, const QString& ort) {
    // "D", "12345" and "Musterstadt" give "D-12345 Musterstadt"; without a country code the dash
    // goes too. The blank before the town is always there, even when postcode and town are empty.
    return (lkz.isEmpty() ? QString() : lkz + QLatin1Char('-')) + plz + QLatin1Char(' ') + ort;
}

namespace {
// Both forms return exactly two lines, which adressVorschau relies on when it reads index 0 and 1.
// The post-box form takes the postcode from PLZP, the street form from PLZS; the town is the same
// for both.
QStringList anschriftZeilen(const Record& a, bool postfach) {
    if (postfach) return {QStringLiteral("Postfach ") + s(a, "Postfach"), ortZeile(s(a, "LKZ"), s(a, "PLZP"), s(a, "Ort"))};
    return {s(a, "Strasse"), ortZeile(s(a, "LKZ"), s(a, "PLZS"), s(a, "Ort"))};
}
} // namespace

QStringList ansprechAdresse(const Record& person, const Record& kontakt, const PostfachFrage& frage) {
    QStringList zeilen;
    // Anrede1 brings its own blank, so a title in Name3 alone starts without one. When both are
    // empty the line is left out rather than printed blank.
    const QString anrede = (gesetzt(person, "Anrede1") ? s(person, "Anrede1") + QLatin1Char(' ') : QString()) + s(person, "Name3");
    if (!anrede.isEmpty()) zeilen << anrede;
    // Name2 decides whether the person is named at all: without it the contact's Name1 stands
    // here, even if the person has a Name1.
    zeilen << (gesetzt(person, "Name2") ? s(person, "Name2") + QLatin1Char(' ') + s(person, "Name1") : s(kontakt, "Name1"));
    // The short circuit keeps the question from being asked when the person has no post box. This
    // comes before the choice of address, so a person with a post box but no town is asked about
    // as well.
    bool ja = gesetzt(person, "Postfach") && frage();
    // The town decides for the whole address; street, postcode and town are never mixed from both
    // records. A person with a street but no town gets the contact's full address.
    const Record& quelle = gesetzt(person, "Ort") ? person : kontakt;
    // frage() stands first so that it is asked even after an earlier "Ja"; the other order would
    // skip it. One "Ja" out of the two is enough.
    if (&quelle == &kontakt && gesetzt(kontakt, "Postfach")) ja = frage() || ja;
    // a "Ja" about a post box that the address used has not would print an empty one
    zeilen << anschriftZeilen(quelle, ja && gesetzt(quelle, "Postfach"));
    return zeilen;
}

AdressVorschau adressVorschau(const Record& k, bool postfach) {
    AdressVorschau v;
    // The answer counts only if there is a post box, so a true passed for a contact without one
    // still gives the street form.
    const bool pf = postfach && gesetzt(k, "Postfach");
    const QString einzug(17, QLatin1Char(' '));
    v.anschrift << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral("Name1:   ") + s(k, "Name1")
                << QStringLiteral("Name2:   ") + s(k, "Name2") << QStringLiteral("Name3:   ") + s(k, "Name3") << QStringLiteral(" ");
    for (const QString& z : anschriftZeilen(k, pf)) v.anschrift << einzug + z;
    v.listenkopf << QStringLiteral(" ") << QStringLiteral("Name1:   ") + s(k, "Name1") << QStringLiteral("Name2:   ") + s(k, "Name2");

    const QString crlf = QStringLiteral("\r\n");
    // Empty names are skipped here, while the preview above keeps their labelled lines. Name1 "A",
    // Name2 empty and Name3 "C" put "A" and "C" on two adjoining lines of the clipboard text.
    for (const char* f : {"Name1", "Name2", "Name3"})
        if (gesetzt(k, f)) v.zwischenablage += s(k, f) + crlf;
    const QStringList adr = anschriftZeilen(k, pf);
    v.zwischenablage += adr.at(0) + crlf + adr.at(1);
    // Only the post-box form ends with a line break; the street form ends with the town.
    if (pf) v.zwischenablage += crlf;
    return v;
}

// ---- deviating delivery and invoice addresses ----------------------------------------------------

QString abwTitel(AbwArt a) { return a == AbwArt::Lieferschein ? QStringLiteral("LSAnschr") : QStringLiteral("REAnschr"); }

QString abwFehler(AbwArt a) {
    return QStringLiteral("Fehler <WR002_") + (a == AbwArt::Lieferschein ? QStringLiteral("LS") : QStringLiteral("RE")) +
           QStringLiteral(">:\r\n\r\nDie Postfachadresse konnte nicht gespeichert werden.");
}

std::optional<Record> ladeAbwAdresse(core::TDataModule01& dm, int lfdNr001, AbwArt a) {
    // Sorting by LfdNr picks the lowest number if there are several rows, the same one
    // schreibeAbwAdresse finds with MIN(LfdNr). There is no condition on Mandant because these
    // rows are inserted without one.
    const auto row = dm.db().first(QStringLiteral("SELECT * FROM VAKO002 WHERE LfdNr_VAKO001=? AND TreeTitle=? ORDER BY LfdNr"),
                                   {lfdNr001, abwTitel(a)});
    if (!row) return std::nullopt;
    return Record::fromRow(*row);
}

QString kontaktGeloescht(int lfdNr001) {
    return QStringLiteral("Hinweis:\r\n\r\nDer Kontakt %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\nEs wurde nichts gespeichert.")
        .arg(lfdNr001);
}

core::WriteResult schreibeAbwAdresse(core::TDataModule01& dm, int lfdNr001, AbwArt a, const Record& felder,
                                     const std::optional<Record>& gelesen) {
    const QString titel = abwTitel(a);
    Record rec;
    // Takes over only the address columns, so a key, title or stamp contained in felder cannot
    // reach the row.
    for (const QString& f : kAbwFelder) rec.set(f, felder.str(f));
    return core::guardWrite([&] {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // under the contact's lock: a second workstation saving the same address waits and then changes the
        // row made here instead of adding another
        if (!core::kontaktSperren(dm, lfdNr001)) return core::WriteResult::refused(kontaktGeloescht(lfdNr001));
        // Must be read after the lock is held, otherwise two savers could both find no row and
        // both insert. MIN over no rows yields NULL, which is what selects the insert below.
        const QVariant lfdNr = c.scalar(QStringLiteral("SELECT MIN(LfdNr) FROM VAKO002 WHERE LfdNr_VAKO001=? AND TreeTitle=?"),
                                        {lfdNr001, titel});
        const QDateTime jetzt = QDateTime::currentDateTime();
        qint64 key = lfdNr.toLongLong();
        if (!lfdNr.isNull()) {
            rec.set(QStringLiteral("AendDat"), jetzt);
            rec.set(QStringLiteral("AendKenn"), dm.GlNKz);
            rec.set(QStringLiteral("LfdNr"), lfdNr.toInt());
            // the row the window read: what the user left keeps what another workstation wrote meanwhile
            core::GelesenerSatz satz;
            // The row read counts only if it is still the one being changed. If it was deleted
            // meanwhile and another now has the lowest number, satz stays empty and all fields are
            // written instead of being compared with a different row.
            if (gelesen && gelesen->toInt(QStringLiteral("LfdNr")) == lfdNr.toInt())
                satz = {*gelesen, a == AbwArt::Lieferschein ? QStringLiteral("Die Lieferanschrift") : QStringLiteral("Die Rechnungsanschrift")};
            // Leaves before the commit, so a refused update is not committed and its result goes
            // to the caller unchanged.
            if (const core::WriteResult w = core::updateGelesen(c, kVAKO002, rec, satz); !w.ok()) return w;
        } else {
            // Contact and title are what both the loading and the next save search by; without
            // either, the row would not be found again and a further one would be inserted.
            rec.set(QStringLiteral("LfdNr_VAKO001"), lfdNr001);
            rec.set(QStringLiteral("TreeTitle"), titel);
            rec.set(QStringLiteral("SuchName"), titel);
            rec.set(QStringLiteral("ErstDat"), jetzt);
            rec.set(QStringLiteral("ErstKenn"), dm.GlNKz);
            key = core::insertWithNextLfdNr(c, kVAKO002, rec);
        }
        core::halt("kontakt.abwAdresseGeschrieben");
        tx.commit();
        return core::WriteResult::saved(key);
    });
}

// ---- referenced contacts -------------------------------------------------------------------------

core::GridQuery referenzAbfrage(core::TDataModule01&, int lfdNr001) {
    // Joining with || gives NULL as soon as one part is NULL, so each column is replaced by ''
    // first. The separators stay even when a part is missing.
    return {QStringLiteral("SELECT LfdNr,KdNr,COALESCE(Name1,'') || ' ' || COALESCE(Name2,'') || ', ' || COALESCE(Ort,'') || ' ' || "
                           "COALESCE(Telefon,'') AS Text FROM VAKO001 WHERE Gruppe=?"),
            {lfdNr001}, QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

QList<ReferenzZeile> referenzierteKunden(core::TDataModule01& dm, int lfdNr001) {
    const core::GridQuery q = referenzAbfrage(dm, lfdNr001);
    QList<ReferenzZeile> liste;
    for (const db::Row& r : dm.db().select(core::gridSql(q), q.binds))
        liste.append({r.toInt(QStringLiteral("LfdNr")), r.str(QStringLiteral("KdNr")), r.str(QStringLiteral("Text"))});
    return liste;
}

// ---- objects of a supplier, tasks of a contractor ------------------------------------------------

core::GridQuery nachweiseAbfrage(core::TDataModule01& dm, int lfdNr001) {
    // The resolved table is used twice: o is the object and p the row its Gruppe points to, which
    // supplies Platz. The outer join keeps objects without such a row, with Platz NULL. Both sides
    // have a LfdNr, so the sort columns need their alias.
    const QString t = db::Resolver(dm.db()).table(QStringLiteral("VAKO010"));
    return {QStringLiteral("SELECT p.ObjektBezeichnung AS Platz,o.ObjektBezeichnung AS Objekt,o.ObjektIdNr,o.Inbetrieb,o.Garantie,"
                           "o.EntferntDat,o.LoeDat,o.Fehlerklasse,o.Gruppe,o.LfdNr,o.LfdNr_Hersteller FROM ") +
                t + QStringLiteral(" o LEFT OUTER JOIN ") + t + QStringLiteral(" p ON o.Gruppe=p.LfdNr WHERE o.LfdNr_Hersteller=?"),
            {lfdNr001}, QStringLiteral("o.Gruppe,o.LfdNr"), {}, QStringLiteral("LfdNr")};
}

db::Rows nachweise(core::TDataModule01& dm, int lfdNr001) {
    const core::GridQuery q = nachweiseAbfrage(dm, lfdNr001);
    return dm.db().select(core::gridSql(q), q.binds);
}

Zeilenfarbe nachweisFarbe(const db::Row& row, const QDate& heute) {
    // Tested before the guarantee, so a deleted or removed object stays grey even when its
    // guarantee has run out.
    if (!row.value(QStringLiteral("LoeDat")).isNull() || !row.value(QStringLiteral("EntferntDat")).isNull())
        return Zeilenfarbe::GrauDurch;
    const QDate garantie = row.date(QStringLiteral("Garantie"));
    // The day itself counts: a Garantie of 10 March is already purple on 10 March. A missing date
    // is invalid and leaves the row normal.
    if (garantie.isValid() && garantie <= heute) return Zeilenfarbe::Lila;
    return Zeilenfarbe::Normal;
}

core::GridQuery aufgabenAbfrage(core::TDataModule01& dm, int lfdNr001) {
    const db::Resolver res(dm.db());
    // A task without a playground belongs to the tenant it was written in; open tasks come first on
    // both engines.
    return {
        QStringLiteral("SELECT o.TreeTitle AS Platzname,a.TreeTitle AS Objekt,a.Datum,a.Prioritaet,a.Termin,a.Vorlage,a.Erledigt,"
                       "a.Kurztext,a.Gewerk,a.Name,a.Druck_Datum,a.LfdNr AS lfdnrA,a.LfdNr_VAKO020 AS lfdnrB,"
                       "a.LfdNr_VAKO010 AS lfdnrO,a.LfdNr_VAKO010_A,o.ObjektIdNr,a.LoeDat FROM ") +
            res.table(QStringLiteral("VAKO040")) + QStringLiteral(" a LEFT OUTER JOIN ") + res.table(QStringLiteral("VAKO010")) +
            QStringLiteral(" o ON a.LfdNr_VAKO010_A=o.LfdNr WHERE COALESCE(o.Mandant,a.Mandant)=? AND a.LfdNr_VAKO001_A=?"),
        {dm.GlMandant.toInt(), lfdNr001},
        QStringLiteral("CASE WHEN a.Erledigt IS NULL THEN 0 ELSE 1 END,a.Erledigt,CASE WHEN a.Termin IS NULL THEN 0 ELSE 1 END,"
                       "a.Termin,CASE WHEN a.Datum IS NULL THEN 0 ELSE 1 END,a.Datum,a.LfdNr"),
        {},
        QStringLiteral("lfdnrA")};
}

db::Rows aufgaben(core::TDataModule01& dm, int lfdNr001) {
    const core::GridQuery q = aufgabenAbfrage(dm, lfdNr001);
    return dm.db().select(core::gridSql(q), q.binds);
}

core::GridStyle gridStil(Zeilenfarbe f) {
    core::GridStyle st;
    switch (f) {
    case Zeilenfarbe::Lila: st.foreground = QColor(128, 0, 128); break;
    case Zeilenfarbe::Gruen: st.foreground = Qt::darkGreen; break;
    case Zeilenfarbe::Rot: st.foreground = Qt::red; break;
    case Zeilenfarbe::Grau: st.foreground = Qt::gray; break;
    case Zeilenfarbe::GrauDurch:
        st.foreground = Qt::gray;
        st.strikeOut = true;
        break;
    case Zeilenfarbe::Normal: break;
    }
    return st;
}

// The first match wins, so the order of the tests is the priority. With Termin 10 March and
// Vorlage 8 March an open task is green on 10 March, since a due date is past only from the next
// day, and red from 11 March on.
Zeilenfarbe aufgabeFarbe(const db::Row& row, const QDate& heute) {
    if (!row.value(QStringLiteral("LoeDat")).isNull()) return Zeilenfarbe::GrauDurch;
    if (!row.value(QStringLiteral("Erledigt")).isNull()) return Zeilenfarbe::Grau;
    const QDate termin = row.date(QStringLiteral("Termin"));
    if (termin.isValid() && termin < heute) return Zeilenfarbe::Rot;
    const QDate vorlage = row.date(QStringLiteral("Vorlage"));
    if (vorlage.isValid() && vorlage <= heute) return Zeilenfarbe::Gruen;
    return Zeilenfarbe::Normal;
}

// ---- documents and map ---------------------------------------------------------------------------

namespace {
// Shared by the list and the grid query, so a change to the selection or sorting reaches both.
core::Dokumente091Args dokumentArgs(int lfdNr001) {
    core::Dokumente091Args a;
    a.u_001 = lfdNr001;
    a.u_status = QStringLiteral(" ");
    a.u_sort = QStringLiteral("Titel,UebDatum");
    return a;
}
} // namespace

db::Rows dokumente(core::TDataModule01& dm, int lfdNr001) { return core::SQL_VAKO091(dm, dokumentArgs(lfdNr001)); }

core::GridQuery dokumenteAbfrage(core::TDataModule01& dm, int lfdNr001) {
    return *core::SQL_VAKO091_Abfrage(dm, dokumentArgs(lfdNr001));   // a fixed order of columns
}

QString kartenAdresse(const Record& k) {
    QString adr = s(k, "PLZS");
    if (gesetzt(k, "Ort")) adr += QLatin1Char(' ') + s(k, "Ort");
    if (gesetzt(k, "Strasse")) adr += QStringLiteral(", ") + s(k, "Strasse");
    // Trimming removes the leading blank when a town is set without a postcode: " Musterstadt"
    // becomes "Musterstadt".
    return adr.trimmed();
}

bool karteMoeglich(const Record& k) {
    // A single coordinate is not enough; without an address both must be set.
    return !kartenAdresse(k).isEmpty() || (gesetzt(k, "KoordN") && gesetzt(k, "KoordO"));
}

void transferTexte(core::TDM_ITBBasis& p, const Record& k, bool plzPostfach) {
    p.VuString2 = s(k, "SuchName");
    p.VuString3 = s(k, "Name1");
    p.VuString4 = s(k, "Name2");
    // The receiver gets one postcode only, so the caller must choose the kind that fits the
    // address it will print. An empty one is passed on as it is, without falling back to the
    // other.
    p.VuString9 = plzPostfach ? s(k, "PLZP") : s(k, "PLZS");
    p.VuString6 = s(k, "Ort");
}

} // namespace contacts
