/*
 * Selects tasks for contractor lists, produces the tree and list data for them and brings a
 * finished list to its end as PDF, register row and booking. A ListenAuswahl is turned into SQL
 * conditions in one place, and both the tree queries and the list rows are built on those
 * conditions and on the same joins, so the tree shows the objects whose tasks the list would hold.
 * The conditions name the table aliases a, o and b, so they work only together with that join
 * text. Finishing a list either discards it or completes it, depending on whether PDF files came
 * out. The remaining functions find archived lists again and put together the text of the mail
 * that goes with one.
 */
#include "tasks/SPP_AufgabenLi_Anf.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"
#include "platform/DateiName.h"
#include "platform/PathMapping.h"
#include "tasks/SPP_Aufgaben_Liste.h"

#include <QDir>
#include <QSet>

namespace tasks {

const QString kKeineListe = QStringLiteral("Selektion:\r\n\r\nKEINE der Selektion entsprechenden Datensätz gefunden!");
const QString kNaechsteListe = QStringLiteral("Listen-Erstellung\r\n\r\nSoll die nächste Listen erstellt werden!");

// A status of 99 or more ignores both date texts and sets its own period: called with 99 on
// 15.05.2024 it gives 01.01.2024 to 31.12.2099 and open, unbooked tasks. Below that the texts are
// parsed, 0 means all and 3 means completed; any other number, negative ones included, falls back
// to open tasks.
AnfVorgabe anfVorgabe(int u_status, const QString& u_datvon, const QString& u_datbis, const QDate& heute) {
    AnfVorgabe v;
    if (u_status >= 99) {
        v.von = QDate(heute.year(), 1, 1);
        v.bis = QDate(2099, 12, 31);
        v.status = AnfOffenUngebucht;
        return v;
    }
    v.von = platform::dateFromText(u_datvon);
    v.bis = platform::dateFromText(u_datbis);
    switch (u_status) {
    case 0: v.status = AnfAlle; break;
    case 3: v.status = AnfErledigt; break;
    default: v.status = AnfOffen; break;
    }
    return v;
}

namespace {

const QDate kUntergrenze(2000, 1, 1);   // dates up to here mean "no limit"

// The comparison is strict, so 01.01.2000 itself becomes an invalid date and 02.01.2000 is the
// earliest real limit. Callers test the result with isValid() to decide whether a period condition
// is needed at all.
QDate grenze(const QDate& d) { return d.isValid() && d > kUntergrenze ? d : QDate(); }

// The one selection of tree and list: tasks of the tenant and the active customer, object kept, task not
// deleted, status, classes of the finding's current class, periods, contractor and playground.
db::Conditions bedingungen(core::TDataModule01& dm, const ListenAuswahl& a) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("a.Mandant"), core::mandantNr(dm));
    // An explicit set of task numbers replaces the whole selection: status, classes, periods,
    // contractor, playground and customer are not looked at, only the tenant and the deletion
    // mark.
    if (a.nurAufgaben) {
        w.in(QStringLiteral("a.LfdNr"), *a.nurAufgaben);
        // a deleted task the view still shows never goes to a contractor
        w.isNull(QStringLiteral("a.LoeDat"));
        return w;
    }
    w.equals(QStringLiteral("a.LfdNr_VAKO001"), dm.GlLfdNr001);
    if (dm.GlMandSys > 0 && dm.GlLfdNr001 <= 0 && !dm.GlLiZugriff001.isEmpty()) {
        QList<int> nummern;
        for (const QString& e : dm.GlLiZugriff001) nummern << e.trimmed().toInt();
        w.in(QStringLiteral("a.LfdNr_VAKO001"), nummern);
    }
    w.isNull(QStringLiteral("a.LoeDat"));
    w.isNull(QStringLiteral("o.LoeDat"));
    // NULL has to be allowed by name, since a comparison with NULL is never true in SQL and would
    // drop every object without a value here. The limit is bound as text, not as a number.
    w.add(QStringLiteral("(o.Dauer_Entf IS NULL OR o.Dauer_Entf<?)"), {QStringLiteral("9")});
    // AnfAlle reaches the default branch and adds no condition, so open and completed tasks both
    // stay.
    switch (a.status) {
    case AnfOffenUngebucht:
        w.isNull(QStringLiteral("a.Erledigt"));
        w.isNull(QStringLiteral("a.Druck_Datum"));   // booking sets it together with Atr_Nummer
        break;
    case AnfErledigt: w.notNull(QStringLiteral("a.Erledigt")); break;
    case AnfOffen: w.isNull(QStringLiteral("a.Erledigt")); break;
    default: break;
    }
    // Each switch stands for a pair of classes: fk12 with fk56 gives 1, 2, 5, 6. With no switch
    // set the condition is left out, which also keeps tasks without a finding; as soon as one is
    // set those tasks drop out, because their b.Letzt_FK is NULL.
    QList<int> klassen;
    if (a.fk12) klassen << 1 << 2;
    if (a.fk34) klassen << 3 << 4;
    if (a.fk56) klassen << 5 << 6;
    if (!klassen.isEmpty()) w.in(QStringLiteral("b.Letzt_FK"), klassen);
    if (grenze(a.von).isValid() || grenze(a.bis).isValid()) w.days(QStringLiteral("a.Datum"), grenze(a.von), grenze(a.bis));
    if (grenze(a.terminVon).isValid() || grenze(a.terminBis).isValid()) {
        // A task without a due date passes whatever period is asked for. The date range is built
        // as a group of its own and then joined by OR with the NULL test, and the whole is added
        // as one condition, so the OR cannot loosen the other filters.
        db::Conditions t(dm.db().dialect(), db::Conditions::Join::Or);
        t.isNull(QStringLiteral("a.Termin"));
        db::Conditions im(dm.db().dialect());
        im.days(QStringLiteral("a.Termin"), grenze(a.terminVon), grenze(a.terminBis));
        t.add(im);
        w.add(t);
    }
    // A contractor number takes precedence over the trade text; the text is used only when no
    // number is given and it is not blank.
    if (a.gewerkNr > 0) w.equals(QStringLiteral("a.LfdNr_VAKO001_A"), a.gewerkNr);
    else if (!a.gewerk.trimmed().isEmpty()) w.equals(QStringLiteral("a.Gewerk"), a.gewerk);
    if (!a.alleSpp && a.spp > 0) w.equals(QStringLiteral("a.LfdNr_VAKO010_A"), a.spp);
    return w;
}

// Tasks with their object, the object's playground and the task's finding.
QString vonAufgaben(db::Resolver& r) {
    // The object table is used twice, as the task's object (o) and as the object's group (p). The
    // object is an inner join, so a task whose object row is missing disappears, while the outer
    // joins keep tasks without a playground or finding and leave those columns NULL.
    const QString o = r.table(QStringLiteral("VAKO010"));
    return QStringLiteral(" FROM ") + r.table(QStringLiteral("VAKO040")) + QStringLiteral(" a JOIN ") + o +
           QStringLiteral(" o ON o.Mandant=a.Mandant AND o.LfdNr=a.LfdNr_VAKO010 LEFT OUTER JOIN ") + o +
           QStringLiteral(" p ON p.Mandant=a.Mandant AND p.LfdNr=o.Gruppe LEFT OUTER JOIN ") + r.table(QStringLiteral("VAKO020")) +
           QStringLiteral(" b ON b.Mandant=a.Mandant AND b.LfdNr=a.LfdNr_VAKO020");
}

} // namespace

// DISTINCT folds the several tasks of one object into a single row. An object without a playground
// stands in for it: object 7 with no matching group row gets PlatzNr 7 and its own name. Each CASE
// asks whether the playground row exists, not whether the column is filled, so a playground with
// an empty location is not given the object's location.
core::GridQuery SQL_SPP_mit_Aufgaben(core::TDataModule01& dm, const ListenAuswahl& a) {
    db::Resolver r(dm.db());
    const db::Conditions w = bedingungen(dm, a);
    const QString sql =
        QStringLiteral("SELECT DISTINCT o.LfdNr AS ObjektNr, o.Gruppe, o.ObjektBezeichnung AS Objektname, o.ObjektKlasse, "
                       "o.ObjektIdNr, o.Fehlerklasse, CASE WHEN p.LfdNr IS NULL THEN o.LfdNr ELSE p.LfdNr END AS PlatzNr, "
                       "CASE WHEN p.LfdNr IS NULL THEN o.ObjektBezeichnung ELSE p.ObjektBezeichnung END AS Platzname, "
                       "CASE WHEN p.LfdNr IS NULL THEN o.ObjektKlasse ELSE p.ObjektKlasse END AS Platzklasse, "
                       "CASE WHEN p.LfdNr IS NULL THEN o.ObjektStandort ELSE p.ObjektStandort END AS Platzstandort, "
                       "CASE WHEN p.LfdNr IS NULL THEN o.ObjektIdNr ELSE p.ObjektIdNr END AS PlatzIdNr, "
                       "CASE WHEN p.LfdNr IS NULL THEN o.Fehlerklasse ELSE p.Fehlerklasse END AS PlatzFK") +
        vonAufgaben(r) + w.where();
    // The outer SELECT turns the column aliases into real column names, which the two tree queries
    // below and the sort order rely on.
    return {QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") s"), w.binds(), QStringLiteral("Gruppe, Objektname"),
            QStringLiteral("ObjektNr"), QStringLiteral("ObjektNr")};
}

// Top level of the tree. The object rows are reduced to their playground columns, and DISTINCT
// then leaves one row for each playground, however many objects it has.
core::GridQuery SQL_SPP_Plaetze(core::TDataModule01& dm, const ListenAuswahl& a) {
    const core::GridQuery o = SQL_SPP_mit_Aufgaben(dm, a);
    return {QStringLiteral("SELECT DISTINCT PlatzNr, Platzname, Platzklasse, Platzstandort, PlatzIdNr, PlatzFK FROM (") + o.sql +
                QStringLiteral(") t"),
            o.binds, QStringLiteral("PlatzNr"), QString(), QStringLiteral("PlatzNr")};
}

// Second level of the tree, the objects under one playground. With tasks on objects 5, 8 and 9 of
// playground 5 it returns 8 and 9. platzNr is appended after the inner binds because its
// placeholder comes last in the text; positional binds must keep that order.
core::GridQuery SQL_SPP_Objekte(core::TDataModule01& dm, const ListenAuswahl& a, int platzNr) {
    const core::GridQuery o = SQL_SPP_mit_Aufgaben(dm, a);
    // a playground with tasks of its own is its node already
    return {QStringLiteral("SELECT * FROM (") + o.sql + QStringLiteral(") t WHERE PlatzNr=? AND ObjektNr<>PlatzNr"),
            o.binds + QVariantList{platzNr}, QStringLiteral("Objektname"), QStringLiteral("ObjektNr"), QStringLiteral("ObjektNr")};
}

// Level 0 reads the playground columns, every other level the object columns. Rows from
// SQL_SPP_Plaetze carry only playground columns, so they have to be passed with level 0.
QString baumText(const db::Row& r, int ebene) {
    const bool platz = ebene == 0;
    return r.str(platz ? QStringLiteral("PlatzIdNr") : QStringLiteral("ObjektIdNr")).trimmed() + QStringLiteral(":  ") +
           r.str(platz ? QStringLiteral("Platzname") : QStringLiteral("Objektname")).trimmed();
}

int baumKlasse(const db::Row& r, int ebene) {
    return r.toInt(ebene == 0 ? QStringLiteral("PlatzFK") : QStringLiteral("Fehlerklasse"));
}

QString objektAnzahlText(int anzahl) {
    if (anzahl <= 0) return QStringLiteral("KEIN Objekt/Platz mit Aufgaben nach Selektion");
    if (anzahl == 1) return QStringLiteral("1 Objekt mit Aufgabe/n");
    return QString::number(anzahl) + QStringLiteral(" Objekte mit Aufgaben");
}

db::Rows SQL_Aufgaben(core::TDataModule01& dm, const ListenAuswahl& a) {
    db::Resolver r(dm.db());
    const db::Conditions w = bedingungen(dm, a);
    // The playground's data (q, s) come with every task: a task without playground is grouped under its object
    // and headed by that object's playground; in client mode only a playground of the active customer counts.
    const bool kunde = dm.GlMandSys > 0;
    // The task's own playground number wins over the object's group. For a task without one on
    // object 8 in group 5, LfdNr_VAKO010_A is returned as 8 for grouping while the P_ columns
    // describe playground 5. The tests on q stand in the join and not in the WHERE clause, so a
    // task whose playground fails them is still listed, with NULL in the P_ and address columns.
    const QString sql =
        QStringLiteral("SELECT a.Mandant, a.LfdNr, a.TreeTitle, a.Datum, a.Prioritaet, a.Kurztext, a.Termin, a.Gewerk, a.Name, "
                       "a.Gruppe, a.LfdNr_VAKO010, CASE WHEN a.LfdNr_VAKO010_A>0 THEN a.LfdNr_VAKO010_A ELSE a.LfdNr_VAKO010 END "
                       "AS LfdNr_VAKO010_A, a.LfdNr_VAKO001_A, a.LfdNr_VAKO020, a.Aufgabe, a.Erledigt, o.Dauer_Entf, "
                       "o.ObjektBezeichnung AS O_Bez, o.ObjektStandort AS O_Standort, o.ObjektIdNr AS O_IdNr, o.BildNr AS O_BildNr, o.LfdNr_VAKO001 AS O_Kunde, "
                       "q.LfdNr AS P_LfdNr, q.ObjektBezeichnung AS P_Bez, q.ObjektKlasse AS P_Klasse, q.ObjektStandort AS P_Standort, "
                       "q.ObjektIdNr AS P_IdNr, q.Ort_OT AS P_OT, s.Adr_Strasse, s.Adr_PLZ, s.Adr_Ort, b.LfdNr AS B_LfdNr, "
                       "b.Kurztext AS B_Kurztext, b.Befund1, b.Fehlerklasse AS B_FK, b.Bildnummer AS B_Bild") +
        vonAufgaben(r) + QStringLiteral(" LEFT OUTER JOIN ") + r.table(QStringLiteral("VAKO010")) +
        QStringLiteral(" q ON q.Mandant=a.Mandant AND q.ObjektArt=1 AND q.LfdNr=(CASE WHEN a.LfdNr_VAKO010_A>0 THEN "
                       "a.LfdNr_VAKO010_A ELSE o.Gruppe END)") +
        (kunde ? QStringLiteral(" AND q.LfdNr_VAKO001=?") : QString()) + QStringLiteral(" LEFT OUTER JOIN ") +
        r.table(QStringLiteral("VAKO012")) + QStringLiteral(" s ON s.Mandant=q.Mandant AND s.LfdNr=q.LfdNr") + w.where();
    QString order;
    // Every order begins with the trade, which keeps the tasks of one trade together, and ends
    // with the task number, so tasks equal in all else still come in a fixed order.
    switch (a.sort) {
    case 1: order = QStringLiteral("a.Gewerk, a.Datum, a.TreeTitle, a.LfdNr_VAKO020, a.LfdNr"); break;
    case 2: order = QStringLiteral("a.Gewerk, a.Datum, a.LfdNr_VAKO010, a.LfdNr_VAKO020, a.LfdNr"); break;
    case 3: order = QStringLiteral("a.Gewerk, a.Termin, a.LfdNr_VAKO010, a.LfdNr_VAKO020, a.LfdNr"); break;
    case 4: order = QStringLiteral("a.Gewerk, q.ObjektBezeichnung, o.ObjektBezeichnung, a.LfdNr"); break;
    default: order = QStringLiteral("a.Gewerk, q.ObjektBezeichnung, o.ObjektBezeichnung, a.LfdNr_VAKO020, a.LfdNr"); break;
    }
    // The customer number goes in front of the other binds because its placeholder sits in the
    // join, ahead of the WHERE clause. It may be bound only under the same test that put the
    // placeholder into the text, or all later values would shift by one.
    return dm.db().select(sql + QStringLiteral(" ORDER BY ") + order,
                          kunde ? QVariantList{dm.GlLfdNr001} + w.binds() : w.binds());
}

// Fills the choice of contractors from open, undeleted tasks within the given periods. It builds
// its own conditions on the task table alone, so customer, classes and playground do not narrow
// it. The first entry is "ALLE" with number 0, present even when no task matches.
QList<GewerkWahl> Such_Gewerk(core::TDataModule01& dm, const QDate& von, const QDate& bis, const QDate& terminVon,
                              const QDate& terminBis) {
    QList<GewerkWahl> out{{QStringLiteral("ALLE"), 0, {}, {}}};
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("Mandant"), core::mandantNr(dm));
    w.equals(QStringLiteral("ErgOrdNr"), 0);
    w.isNull(QStringLiteral("Erledigt"));
    w.isNull(QStringLiteral("LoeDat"));
    if (grenze(von).isValid() || grenze(bis).isValid()) w.days(QStringLiteral("Datum"), grenze(von), grenze(bis));
    if (grenze(terminVon).isValid() || grenze(terminBis).isValid()) {
        db::Conditions t(dm.db().dialect(), db::Conditions::Join::Or);
        t.isNull(QStringLiteral("Termin"));
        db::Conditions im(dm.db().dialect());
        im.days(QStringLiteral("Termin"), grenze(terminVon), grenze(terminBis));
        t.add(im);
        w.add(t);
    }
    const QString t = db::Resolver(dm.db()).table(QStringLiteral("VAKO040"));
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO001_A, Gewerk, Name FROM ") + t + w.where() +
                                               QStringLiteral(" ORDER BY Gewerk, Name, LfdNr_VAKO001_A"),
                                           w.binds())) {
        const int nr = r.toInt(QStringLiteral("LfdNr_VAKO001_A"));
        const QString gewerk = r.str(QStringLiteral("Gewerk")).trimmed(), name = r.str(QStringLiteral("Name")).trimmed();
        // Tasks without a contractor number, or with neither trade nor name, offer nothing to
        // choose. The others are shown like "Garten: Nord [12]"; number 12 can appear several
        // times if its tasks carry different trades or names.
        if (nr <= 0 || (gewerk.isEmpty() && name.isEmpty())) continue;
        out.append({gewerk + QStringLiteral(": ") + name + QStringLiteral(" [") + QString::number(nr) + QLatin1Char(']'), nr,
                    gewerk, name});
    }
    return out;
}

// Reduces the choice to one entry per contractor number, keeping the first one met and the order:
// numbers 0, 12, 12, 15 become 12, 15. The "ALLE" entry drops out because its number is 0.
QList<GewerkWahl> listenEmpfaenger(const QList<GewerkWahl>& gewerke) {
    QList<GewerkWahl> out;
    QSet<int> gesehen;
    for (const GewerkWahl& g : gewerke)
        if (g.nummer > 0 && !gesehen.contains(g.nummer)) {
            gesehen.insert(g.nummer);
            out << g;
        }
    return out;
}

// With GlMandSys above 0 each customer has a subfolder, for example \M42 for customer 42. It is
// appended before mapPath so that the complete path is mapped. archivDatei looks in this same
// folder.
QString listenOrdner(const core::TDataModule01& dm) {
    QString o = dm.paths.sReportDir;
    if (dm.GlMandSys > 0) o += QStringLiteral("\\M") + QString::number(dm.GlLfdNr001);
    return platform::mapPath(o);
}

// Ends a list in one of two ways. Without output, or when no file was written, the list is
// discarded; otherwise it is completed, with bookings if buchen is set. A result with ausgabe not
// set and an empty fehler therefore means the list was discarded as intended, not that something
// failed.
ListenLauf listeAbschliessen(TFrmSPP_Aufgaben_Liste& liste, bool ausgabe, bool buchen) {
    ListenLauf lauf;
    lauf.nummer = liste.i_lfdnr052;
    if (ausgabe) lauf.dateien = liste.pdfSchreiben(&lauf.fehler);
    if (!lauf.fehler.isEmpty()) lauf.fehler = QStringLiteral("Fehler:\r\n\r\n") + lauf.fehler;
    // The files written decide the further path, not the error text.
    liste.b_pdf = !lauf.dateien.isEmpty();
    if (!liste.b_pdf) {
        const core::WriteResult w = liste.verwerfen();
        // A PDF error already noted is kept, since it is the reason the list is being discarded;
        // the message from discarding is used only if there is none.
        if (!w.ok() && lauf.fehler.isEmpty()) lauf.fehler = w.message;
        return lauf;
    }
    const core::WriteResult w = liste.abschliessen(buchen);
    if (!w.ok()) {
        // the files stay; the register row and the bookings were rolled back together
        lauf.fehler = buchen ? kBuchenFehler : kRegisterFehler;
        return lauf;
    }
    // Set only after completion succeeded, so callers can tell from it whether the list counts as
    // issued. dateien alone does not show that, as it stays filled when completion fails.
    lauf.ausgabe = true;
    lauf.name = liste.li_name;
    return lauf;
}

core::GridQuery listenArchiv(core::TDataModule01& dm, const QString& suchtext) {
    db::Conditions w(dm.db().dialect());
    w.startsWith(QStringLiteral("TreeTitle"), QStringLiteral("AL"));
    // Longer than the prefix itself, so a row titled just "AL" is not offered as a list.
    w.add(QStringLiteral("LENGTH(TreeTitle)>?"), {2});
    w.isNull(QStringLiteral("LfdNr_VAKO061"));
    const QString s = suchtext.trimmed();
    // The word "Suchbegriff" counts as no search at all, just like blank input, so a list cannot
    // be searched by exactly that word.
    if (!s.isEmpty() && s != QStringLiteral("Suchbegriff")) {
        // Title or number may match. The two tests form their own OR group, so a hit still has to
        // meet the conditions above.
        db::Conditions o(dm.db().dialect(), db::Conditions::Join::Or);
        o.contains(QStringLiteral("TreeTitle"), s);
        o.contains(QStringLiteral("AtrNrS"), s);
        w.add(o);
    }
    return {QStringLiteral("SELECT LfdNr, ErstDat, AtrNrS, TreeTitle FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO052")) +
                w.where(),
            w.binds(), QStringLiteral("ErstDat DESC, AtrNrS DESC"), QStringLiteral("LfdNr DESC"), QStringLiteral("LfdNr")};
}

// Gives an empty string when the name is refused, so callers must check for that before using the
// path. The name is checked before it is joined to the folder, because QDir::filePath returns an
// absolute name unchanged and would leave the archive folder. Whether the file exists is not
// tested here.
QString archivDatei(const core::TDataModule01& dm, const QString& treeTitle, QString* fehler) {
    const QString name = treeTitle.trimmed() + QStringLiteral(".pdf");
    if (!platform::pruefeDateiName(name, QStringLiteral("dem Listennamen des Archivs"), fehler, QStringLiteral("FEHLER:\r\n\r\n"))) return {};
    return QDir(listenOrdner(dm)).filePath(name);
}

QString listeFehlt(const QString& datei) {
    return QStringLiteral("HINWEIS:\r\n\r\nDie Liste wurde nicht gefunden!\r\n") + core::anzeigePfad(datei) +
           QStringLiteral("\r\nDie gewünschte Liste kann deshalb NICHT angezeigt werden!");
}

// Yields nothing for a number of 0 or less, without asking the database, and nothing unless
// exactly one row is found. A recipient that is returned can still have an empty mail address,
// which the caller has to check.
std::optional<MailEmpfaenger> mailEmpfaenger(core::TDataModule01& dm, int lfdnr001) {
    if (lfdnr001 <= 0) return std::nullopt;
    const db::Rows rows = dm.db().select(QStringLiteral("SELECT EMail, SuchName, Name3 FROM ") +
                                             db::Resolver(dm.db()).table(QStringLiteral("VAKO001")) + QStringLiteral(" WHERE LfdNr=?"),
                                         {lfdnr001});
    if (rows.size() != 1) return std::nullopt;
    return MailEmpfaenger{rows.first().str(QStringLiteral("EMail")).trimmed(), rows.first().str(QStringLiteral("SuchName")).trimmed(),
                          rows.first().str(QStringLiteral("Name3")).trimmed()};
}

// Returns thirteen entries in a fixed order: a leading "1", the recipient's three fields, the
// attachment, the subject and then the text. A missing attachment is given as a single space, so
// its place is never an empty string.
QStringList mailZeilen(const MailEmpfaenger& e, const QString& anhang, const QString& gewerkText, const QString& dateiName,
                       const QDateTime& jetzt) {
    // Formatted once, so both lines that mention the time show the same second.
    const QString zeit = jetzt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return {QStringLiteral("1"),
            e.email,
            e.suchName,
            e.name3,
            anhang.isEmpty() ? QStringLiteral(" ") : anhang,
            QStringLiteral("Aufgabenliste"),
            QStringLiteral("Inhalt der Mail: Aufgabenliste vom ") + zeit,
            QStringLiteral("für Gewerk : ") + gewerkText,
            QStringLiteral("Erstellt am: ") + zeit,
            QStringLiteral("Listen-Name: ") + dateiName,
            QStringLiteral(" \r\n"),
            QStringLiteral("Bitte Bestätigen Sie den Empfang der Nachricht"),
            QStringLiteral("Ich bedanke mich.")};
}

// Empty for 0 or less, which leaves the caller with no text to show when no list was issued.
QString vollzugsMeldung(int anzahl) {
    if (anzahl <= 0) return {};
    if (anzahl == 1) return QStringLiteral("Vollzugsmeldung:\r\n\r\nFür die Selektion wurde 1 Liste ausgegeben!");
    return QStringLiteral("Vollzugsmeldung:\r\n\r\nFür die Selektion wurden insgesamt ") + QString::number(anzahl) +
           QStringLiteral(" Listen ausgegeben!");
}

} // namespace tasks
