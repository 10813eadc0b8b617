/*
 * Builds the board's query over findings and links a finding to a task. maengelAbfrage puts
 * together one SELECT whose joins and conditions depend on the mode, and hands over its binds in
 * placeholder order; befundAmpel later reads Letzt_FK and Fehlerklasse from its rows. For linking,
 * bindenFrage, bindenVerweigert, befundAnAufgabeBinden and bindenErledigt work on the same pair of
 * finding and task. The write repeats the refusal test inside its own transaction, so a caller may
 * ask first and write later.
 */
#include "tasks/SPP_Monitoring_Maengel.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace tasks {

const QString kMaengelFehler = QStringLiteral("Fehler <042_Uebers 3849>\r\n\r\nFehler bei Selektion <");
const QString kFraglichHinweis = QStringLiteral("HINWEIS\r\n\r\nEs sind keine Befunde als \"fraglich\" gekennzeichnet!");
const QString kBindenFehler = QStringLiteral("Fehler <042_write>\r\n\r\nFehler bei verlinken Befund<->Aufgabe !!");
const QString kFraglichHatAufgabe =
    QStringLiteral("HINWEIS:\r\n\r\nFür diesen Befund wurde schon mindestens eine Aufgabe erfasst.\r\n"
                   "Bitte setzen Sie bei Bedarf die Aufgabe auf erledigt!");

QString keinBefundMitNummer(int nr) {
    return QStringLiteral("Hinweis:\r\n\r\nEs wurde kein Befund mit der Nummer >") + QString::number(nr) + QStringLiteral("< gefunden!");
}

// Adds nothing for index 0 or an unknown index, so the list then shows every class. Index 4, for
// example, gives the classes 5 and 6. The flag bisSechs matters for index 5 alone.
void klassenFilter(db::Conditions& w, const QString& column, int index, bool bisSechs) {
    switch (index) {
    case 1: w.equals(column, 1); break;
    case 2: w.equals(column, 2); break;
    case 3: w.in(column, QList<int>{3, 4}); break;
    case 4: w.in(column, QList<int>{5, 6}); break;
    case 5:
        w.compare(column, QStringLiteral(">"), 2);
        // With this bound index 5 means the classes 3 to 6; 7, 8 and 9, which befundAmpel reports
        // as removed, drop out.
        if (bisSechs) w.compare(column, QStringLiteral("<"), 7);
        break;
    default: break;
    }
}

namespace {
// The web users' table, or "" when their database is not on this server.
QString userTabelle(core::TDataModule01& dm, const QString& userDb) {
    // The name becomes part of the SQL text and cannot be bound, so its form is checked before the
    // server is asked for it. An empty result makes maengelAbfrage select empty names instead of
    // joining.
    db::Resolver r(dm.db());
    if (!db::Resolver::validDatabaseName(userDb) || !r.databaseExists(userDb)) return {};
    return r.inDatabase(userDb, QStringLiteral("Users"));
}
} // namespace

// The placeholders stand in the WHERE part alone, which is why w.binds() can be passed on as it
// is. A new placeholder in the column list or in a join would have to put its value in front of
// these.
core::GridQuery maengelAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const MaengelAuswahl& a) {
    const bool fraglich = a.modus == MaengelModus::Fraglich, buerger = a.modus == MaengelModus::Buerger;
    // The lookup is done for the questionable findings only; the other modes never use the names.
    const QString users = fraglich ? userTabelle(dm, a.userDb) : QString();
    // the period decides between an index walk and a scan: PostgreSQL plans it for the dates given
    QString sql = QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) +
        QStringLiteral("o.TreeTitle AS Treetitle, b.ErstDat AS Datum, s.ObjektBezeichnung AS Bezeichnung, ") +
        (buerger ? QStringLiteral("o.ObjektBezeichnung") : QStringLiteral("b.TreeTitle")) +
        QStringLiteral(" AS Geraet, b.Kurztext AS KTEXT, b.Fehlerklasse, b.Letzt_FK, b.ObjektArt, o.ObjektIdNr, b.LfdNr_VAKO010, "
                       "b.LfdNr, b.Letzt_Dat, b.Befund_Art, o.Gruppe AS oGruppe, o.LfdNr AS olfdnr, o.ObjektBezeichnung, "
                       "b.Prf_Datum, b.Bildnummer, o.BildNr, b.LfdNr AS prfnr, b.Befund1, b.Bericht, b.Gruppe AS platzNr, "
                       "o.LfdNr_VAKO001 AS Mand, b.AtrNrS, b.LfdNr_VAKO041 AS Aufgabe, s.Gruppe AS gruppe_VAKO010, "
                       "b.ErstDat, b.AendDat, v.LfdNr_VAKO040, v.LfdNr_VAKO020, v.LfdNr AS LfdNr042, s.TreeTitle AS Platz");
    // Both variants deliver NachName and Vorname, so a reader of the rows finds the same columns
    // with or without the web database. The casts give the NULL columns a text type.
    if (fraglich)
        sql += QStringLiteral(", e.Bemerkung") +
               (users.isEmpty() ? QStringLiteral(", CAST(NULL AS varchar(100)) AS NachName, CAST(NULL AS varchar(100)) AS Vorname")
                                : QStringLiteral(", u.NachName, u.Vorname"));
    // Here o is the object of the finding, s the row its Gruppe points to, and v the link to a
    // task. The outer joins keep a finding without a link; LfdNr042 is then null. A finding with
    // two link rows would appear twice.
    sql += QStringLiteral(" FROM ") + t.vako020 + QStringLiteral(" b LEFT OUTER JOIN ") + t.vako010 +
           QStringLiteral(" o ON o.LfdNr=b.LfdNr_VAKO010 LEFT OUTER JOIN ") + t.vako010 +
           QStringLiteral(" s ON s.LfdNr=o.Gruppe LEFT OUTER JOIN ") + t.vako042 + QStringLiteral(" v ON v.LfdNr_VAKO020=b.LfdNr");
    if (fraglich) {
        // The web user's id is compared as text: a creator "W57" becomes "57" and matches the Id
        // 57. Casting the Id rather than ErstKenn lets a creator that is no number simply match
        // nobody instead of failing the statement.
        sql += QStringLiteral(" LEFT OUTER JOIN ") + t.vako041 + QStringLiteral(" e ON e.LfdNr_VAKO020=b.LfdNr");
        // web rows carry "W" and the web user's id as their creator
        if (!users.isEmpty())
            sql += QStringLiteral(" LEFT OUTER JOIN ") + users +
                   QStringLiteral(" u ON CAST(u.Id AS varchar(20))=REPLACE(b.ErstKenn,'W','')");
    }
    db::Conditions w(dm.db().dialect());
    // A search by number replaces the period and also skips the filter block further down, so the
    // finding appears whatever its class, date or task. The customer filter still applies.
    if (a.befundNr > 0) {
        w.equals(QStringLiteral("b.LfdNr"), a.befundNr);
    } else if (!buerger && a.befund == 4) {
        // Choice 4 on page 1 goes by the date of change instead of the date of entry. The null
        // test keeps unchanged findings out even if the period sets no bound.
        w.days(QStringLiteral("b.AendDat"), a.von, a.bis);
        w.notNull(QStringLiteral("b.AendDat"));
    } else {
        w.days(QStringLiteral("b.ErstDat"), a.von, a.bis);
        // A finding whose object has no row for its Gruppe has a null here and is dropped, despite
        // the outer join.
        w.compare(QStringLiteral("s.ObjektArt"), QStringLiteral(">"), 0);
    }
    if (!t.eigeneDb) kundenFilter(w, dm, a.akt_kunde, QStringLiteral("o.LfdNr_VAKO001"));
    if (a.befundNr <= 0) {
        bool ohneAufgabe = false;
        if (buerger) {
            w.equals(QStringLiteral("b.Befund_Art"), QStringLiteral("BM"));
            klassenFilter(w, QStringLiteral("b.Letzt_FK"), a.ordnungsNrBM, true);
            ohneAufgabe = a.statusBM == 1;
        } else {
            // ObjektArt 1 is the playground itself, higher values are the objects on it; the check
            // box switches between the two.
            w.compare(QStringLiteral("o.ObjektArt"), a.mangelPlaetze ? QStringLiteral("=") : QStringLiteral(">"), 1);
            // The choices 3 and 4 leave the class filter out, so ordnungsNr has no effect there.
            if (a.befund < 3) klassenFilter(w, QStringLiteral("b.Letzt_FK"), a.ordnungsNr, true);
            ohneAufgabe = a.befund == 1;
        }
        // A null remark never matches, so this condition turns the outer join on e into a required
        // one.
        if (fraglich) w.likeCI(QStringLiteral("e.Bemerkung"), QStringLiteral("%>fraglicher%"));
        // The null test is needed because a comparison with NULL is not true; without it objects
        // that never had a value would vanish together with those marked 9.
        w.add(QStringLiteral("(o.Dauer_Entf<?) OR (o.Dauer_Entf IS NULL)"), {QStringLiteral("9")});
        // EXISTS tests for a link without adding rows, and the same text serves both directions:
        // choice 1, or status 1 on page 4, negates it, choice 2 takes it as it is.
        const QString link = QStringLiteral("EXISTS (SELECT 1 FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO042")) +
                             QStringLiteral(" x WHERE x.LfdNr_VAKO020=b.LfdNr)");
        if (ohneAufgabe) w.add(QStringLiteral("NOT ") + link);
        else if (!buerger && a.befund == 2) w.add(link);
    }
    const QString order = buerger ? QStringLiteral("o.LfdNr DESC, b.LfdNr DESC") : QStringLiteral("b.LfdNr DESC");
    return {sql + w.where(), w.binds(), order, QStringLiteral("LfdNr042"), QStringLiteral("LfdNr")};
}

// Returns the first reason that applies; an empty text means the link may be made. The object is
// compared first because that needs no database access.
QString bindenVerweigert(core::TDataModule01& dm, const BindenBefund& b, const BindenAufgabe& a) {
    if (a.lfdnrO != b.objekt)
        return QStringLiteral("ACHTUNG:\r\n\r\nDas ausgewählte Objekt mit der Id [") + QString::number(b.objekt) +
               QStringLiteral("] stimmt nicht mit dem Objekt der Aufgabe \r\n[") + QString::number(a.lfdnrO) +
               QStringLiteral("] überein!\r\n\r\nDie Zuordnung kann nicht ausgeführt werden!");
    if (befundHatAufgabe(dm, b.befund))
        return QStringLiteral("ACHTUNG:\r\n\r\nDer ausgewählte Befund [") + QString::number(b.befund) +
               QStringLiteral("] hat bereits eine zugeordnete Aufgabe!\r\n\r\nJeder Befund darf nur 1 Aufgabe zugeordnet sein!");
    if (a.erledigt)
        return QStringLiteral("ACHTUNG:\r\n\r\nDie ausgewählte Aufgabe [") + QString::number(a.lfdnrA) +
               QStringLiteral("] ist bereits ERLEDIGT!\r\n\r\nDie Verknüpfung kann nur zu OFFENEN AUFGABEN erfolgen!");
    return {};
}

// The finding's date is already text and goes in unchanged, the task's is a QDate and is formatted
// here.
QString bindenFrage(const BindenBefund& b, const BindenAufgabe& a) {
    const QString q = QStringLiteral("\"");
    return QStringLiteral("Verarbeitungs-Frage:\r\n\n\rSoll der ausgewählte Befund [") + QString::number(b.befund) +
           QStringLiteral("] vom ") + b.datum + QStringLiteral("\r\nObjekt: ") + q + b.objektTitel + q +
           QStringLiteral("\r\nBefund: ") + q + b.kurztext + q + QStringLiteral("\r\n\r\nmit der Aufgabe [") +
           QString::number(a.lfdnrA) + QStringLiteral("], erstellt am ") + platform::dateText(a.datum) +
           QStringLiteral("\r\n") + q + a.ktext + q + QStringLiteral("\r\n\r\nverbunden werden?");
}

QString bindenErledigt(const BindenBefund& b, const BindenAufgabe& a) {
    return QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\n-> Der Befund ONr: [") + QString::number(b.befund) +
           QStringLiteral("] vom >") + b.datum + QStringLiteral("<\r\nwurde wunschgemäß mit \r\n-> der Aufgabe ANr: [") +
           QString::number(a.lfdnrA) + QStringLiteral("] vom >") + platform::dateText(a.datum) +
           QStringLiteral("<\r\nverknüpft!");
}

core::WriteResult befundAnAufgabeBinden(core::TDataModule01& dm, const BindenBefund& b, const BindenAufgabe& a) {
    return core::guardWrite([&] {
        db::Transaction tx(dm.db());
        // The question to the user may have taken time, so the link table is read again here. The
        // task's object and its done flag are the values the caller passed in.
        const QString nein = bindenVerweigert(dm, b, a);
        if (!nein.isEmpty()) return core::WriteResult::refused(nein);
        // Gruppe takes the finding's object and LfdNr_VAKO010 the task's; they are equal, as the
        // test above refuses a difference.
        core::Record r{{"Mandant", core::mandantNr(dm)}, {"Gruppe", b.objekt}, {"ErstDat", QDateTime::currentDateTime()},
                       {"ErstKenn", dm.GlNKz}, {"LfdNr_VAKO020", b.befund}, {"LfdNr_VAKO040", a.lfdnrA},
                       {"LfdNr_VAKO010", a.lfdnrO}};
        const qint64 id = core::insertRecordReturningId(dm.db(), QStringLiteral("VAKO042"), r, QStringLiteral("LfdNr"));
        // The refusal above leaves before this point with nothing inserted; the new link's number
        // is reported after the commit.
        tx.commit();
        return core::WriteResult::saved(id);
    });
}

bool befundHatAufgabe(core::TDataModule01& dm, int befund) {
    // One row is enough for the answer, hence the LIMIT.
    return dm.db()
        .first(QStringLiteral("SELECT LfdNr FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO042")) +
                   QStringLiteral(" WHERE LfdNr_VAKO020=? LIMIT 1"),
               {befund})
        .has_value();
}

// Letzt_FK decides only between no light, removed and the rest; the step itself comes from
// Fehlerklasse. Letzt_FK "3" with Fehlerklasse 5 gives 3, Letzt_FK "8" gives 9 whatever the
// Fehlerklasse, and a Fehlerklasse outside 1 to 6 gives 0.
int befundAmpel(const db::Row& r) {
    const QString aktuell = r.str(QStringLiteral("Letzt_FK")).trimmed();
    if (aktuell.isEmpty()) return 0;
    // Looks at the first character, which exists because the empty text has already returned.
    if (QStringLiteral("789").contains(aktuell.at(0))) return 9;
    switch (r.toInt(QStringLiteral("Fehlerklasse"))) {
    case 1: case 2: return 1;
    case 3: case 4: return 2;
    case 5: case 6: return 3;
    default: return 0;
    }
}

// A kind of blanks counts as none; otherwise the value is returned untrimmed.
QString befundEditorArt(const core::TDataModule01& dm) {
    return dm.GlAktPrfArt.trimmed().isEmpty() ? QStringLiteral("I") : dm.GlAktPrfArt;
}

} // namespace tasks
