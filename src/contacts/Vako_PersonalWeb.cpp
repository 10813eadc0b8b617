/*
 * Reads and writes what a staff member may reach from the web: the list of trades kept in the web
 * database and the list of clients kept as VAKO027 rows. Reading turns stored numbers into "nr:
 * name" lines for a form, and saving takes the number back out of the ticked lines, so both
 * directions depend on the same line format. Each save builds the new list first, then opens a
 * transaction, asks the rights rule, writes and commits. Database errors do not leave the reading
 * and saving functions as exceptions; they come back as message texts in the result.
 */
#include "contacts/Vako_PersonalWeb.h"

#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace contacts {

const QString kGewerkeFehler = QStringLiteral("Fehler\r\n\r\nDie verwendeten Gewerke/Adressen können nicht ermittelt werden!");
const QString kWebId2Fehler = QStringLiteral("Fehler\r\n\r\nDie WEB-Id 2 kann nicht ermittelt werden!");
const QString kMandantenFehler = QStringLiteral("Fehler\r\n\r\nDie Mandanten können nicht ermittelt werden!");
const QString kAenderungFehler = QStringLiteral("Fehler\r\n\r\nDie Änderung konnte nicht ausgeführt werden!");
// Neither this text nor kWebId2Fehlertext begins with a small "w", which is how Schreib_VAKO027
// tells a real web id from them. Keep that so when changing either.
const QString kKeineWebId = QStringLiteral("keine");
const QString kWebId2Fehlertext = QStringLiteral("Fehler-IdV02");

namespace {
const QString kUsers = QStringLiteral("Users");
const QString kAspNetUsers = QStringLiteral("AspNetUsers");
// Stored in the Gewerke column in place of numbers. It is compared in exactly this spelling after
// trimming, so "alle" would be read as a list without a number.
const QString kAlle = QStringLiteral("ALLE");


// The rights rule of every door for a list written for user `ziel`, asked in the write's transaction: false,
// with `e` holding the refusal, when the caller may not write it.
bool listeBefugt(core::TDataModule01& dm, int ziel, core::Vorhaben v, WebSchreibErgebnis& e) {
    // v is a copy, so the caller's own request keeps its target. The door and the new list must
    // already be filled in when this is called.
    v.ziel = ziel;
    const core::WriteResult erlaubt = core::befugnis(dm, v);
    // Replaces just the WriteResult part of e; its other fields keep their values.
    if (!erlaubt.ok()) static_cast<core::WriteResult&>(e) = erlaubt;
    return erlaubt.ok();
}

// The web table in its own database, or "" when that database is not on this server.
QString webTabelle(core::TDataModule01& dm, const QString& database, const QString& table) {
    db::Resolver r(dm.db());
    // An empty name tells the callers to stop before building SQL. The name is joined into the
    // statement text because a table name cannot be bound as a parameter.
    if (!r.databaseExists(database)) return {};
    return r.inDatabase(database, table);
}
} // namespace

QString frageAlleGewerke(int anzahl) {
    return QStringLiteral("ACHTUNG!:\r\n\r\n") +
           (anzahl == 1 ? QStringLiteral("Die Einzeleintragung wird entfernt") : QStringLiteral("Alle Eintragen werden entfernt")) +
           QStringLiteral("\r\n") + QStringLiteral("Der Mitarbeiter ist dann für ALLE authorisiert!") + QStringLiteral("\r\n") +
           QStringLiteral("Fortfahren?");
}

QString frageKeineGewerke(int anzahl) {
    return QStringLiteral("ACHTUNG!:\r\n\r\n") +
           (anzahl < 2 ? QStringLiteral("Soll der Eintrag für Gewerk/Firma/Person entfernt werden?")
                       : QStringLiteral("Sollen alle eingetragenen Gewerke/Firmen/Personen entfernt werden?"));
}

QString frageAlleMandanten(int anzahl) {
    return QStringLiteral("ACHTUNG!:\r\n\r\n") +
           (anzahl == 1 ? QStringLiteral("Die Einzeleintragung für den Mandanten wird entfernt")
                        : QStringLiteral("Alle Eintragen der Mandantenliste werden entfernt")) +
           QStringLiteral("\r\n") + QStringLiteral("Der Mitarbeiter ist dann für ALLE Mandanten authorisiert!") +
           QStringLiteral("\r\n") + QStringLiteral("Fortfahren?");
}

QString listenEintrag(int nr, const QString& name) {
    const QString n = QString::number(nr);
    // Pads to three digits and leaves longer numbers alone: 7 gives "007: ", 42 gives "042: ",
    // 1234 gives "1234: ".
    const QString pad = n.size() == 1 ? QStringLiteral("00") : n.size() == 2 ? QStringLiteral("0") : QString();
    return pad + n + QStringLiteral(": ") + name;
}

int eintragNummer(const QString& eintrag, bool* ok) {
    // Cuts at the first ": ", so a name containing another one does no harm: "007: Meyer: Bau"
    // yields 7. An entry without the separator is read whole, which lets a bare "12" from a list
    // without names work too. For text that is no number the result is 0 and ok is false, so
    // callers must look at ok.
    const int i = eintrag.indexOf(QStringLiteral(": "));
    return (i < 0 ? eintrag : eintrag.left(i)).trimmed().toInt(ok);
}

// ---- web user and trades -------------------------------------------------------------------------

namespace {
// "nr: SuchName, Name4" for each number that names a contact; other entries stay as they are.
QStringList gewerkeEintraege(core::TDataModule01& dm, const QStringList& teile) {
    // First pass: collects the numbers so that one query fetches the names of them all.
    QList<int> nummern;
    for (const QString& t : teile) {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (ok) nummern << n;
    }
    QHash<int, QString> namen;
    // Without a number the statement would end in "IN ()", which is not valid SQL on common
    // servers.
    if (!nummern.isEmpty()) {
        QStringList marken;
        QVariantList binds;
        for (int n : nummern) {
            marken << QStringLiteral("?");
            binds << n;
        }
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr, SuchName, Name4 FROM VAKO001 WHERE LfdNr IN (") +
                                                   marken.join(QLatin1Char(',')) + QLatin1Char(')'),
                                               binds))
            namen.insert(r.toInt(QStringLiteral("LfdNr")),
                         r.str(QStringLiteral("SuchName")) + QStringLiteral(", ") + r.str(QStringLiteral("Name4")));
    }
    // Second pass over the original parts, so the stored order and any repeated entries survive
    // whatever order the query returned. With contact 7 known and 9 unknown, "7", "9", "x" becomes
    // the "007: ..." line, "9" and "x".
    QStringList out;
    for (const QString& t : teile) {
        bool ok = false;
        const int n = t.toInt(&ok);
        out << (ok && namen.contains(n) ? listenEintrag(n, namen.value(n)) : t);
    }
    return out;
}

// Looks up the account by staff number alone, without the client filter used for the Users table.
// `fehler` is written just on a database error, so a message already there otherwise stays.
QString webId2(core::TDataModule01& dm, int lfdNr005, const WebDatenbanken& web, QString& fehler) {
    try {
        const QString t = webTabelle(dm, web.konten, kAspNetUsers);
        if (t.isEmpty()) return kKeineWebId;
        const auto r = dm.db().first(QStringLiteral("SELECT IntId FROM ") + t + QStringLiteral(" WHERE VAKO_ID=? ORDER BY IntId LIMIT 1"),
                                     {lfdNr005});
        return r ? QStringLiteral("w") + r->str(QStringLiteral("IntId")) : kKeineWebId;
    } catch (const db::DbError&) {
        fehler = kWebId2Fehler;
        return kWebId2Fehlertext;
    }
}
} // namespace

WebKonto Gewerke_Vw(core::TDataModule01& dm, int lfdNr005, const WebDatenbanken& web) {
    WebKonto k;
    QString gewerke;
    try {
        const QString t = webTabelle(dm, web.benutzer, kUsers);
        // No web database and no row for this user both return the result before vorhanden is set.
        if (t.isEmpty()) return k;
        const auto r = dm.db().first(QStringLiteral("SELECT Id, UserName, Gewerke FROM ") + t +
                                         QStringLiteral(" WHERE Vako_Id=? AND Mandant=? ORDER BY Id LIMIT 1"),
                                     {lfdNr005, core::mandantNr(dm)});
        if (!r) return k;
        k.vorhanden = true;
        // The row counts as present even with an empty user name, but then no first web id is
        // shown.
        if (!r->str(QStringLiteral("UserName")).isEmpty()) k.webId1 = QStringLiteral("w") + r->str(QStringLiteral("Id"));
        gewerke = r->str(QStringLiteral("Gewerke")).trimmed();
    } catch (const db::DbError&) {
        k.fehler = kGewerkeFehler;
        return k;
    }
    // A failure here sets k.fehler and the error text as id, yet the trades are still read below.
    k.webId2 = webId2(dm, lfdNr005, web, k.fehler);
    if (gewerke == kAlle) {
        k.alleGewerke = true;
        return k;
    }
    QStringList teile;
    // Empty parts are dropped, so "7,,12," gives "7" and "12", and an empty column gives an empty
    // list.
    for (const QString& t : gewerke.split(QLatin1Char(',')))
        if (!t.trimmed().isEmpty()) teile << t.trimmed();
    try {
        k.gewerke = gewerkeEintraege(dm, teile);
    } catch (const db::DbError&) {
        // Falls back to the bare stored parts without names and without an error message.
        // eintragNummer can still read them, so a later save keeps the numbers.
        k.gewerke = teile;
    }
    return k;
}

namespace {
// The trades a stored list holds: "ALLE" every one, NULL or no row none.
core::MandantenZugriff gewerkeAus(const QString& gespeichert) {
    // Starts with no access at all; parts that are not numbers are skipped, so "7, x,12" gives 7
    // and 12.
    core::MandantenZugriff m{false, {}};
    if (gespeichert.trimmed() == kAlle) {
        m.alle = true;
        return m;
    }
    for (const QString& t : gespeichert.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        if (ok) m.nummern.insert(n);
    }
    return m;
}
} // namespace

WebSchreibErgebnis Schreib_UserDB(core::TDataModule01& dm, int lfdNr005, const GewerkeAuswahl& a, const WebDatenbanken& web) {
    WebSchreibErgebnis e;
    QVariant wert;
    // `wert` is what goes into the column and `neu` is the same choice in the form the rights rule
    // takes. Every branch must keep the two in step, otherwise the rule would judge a different
    // list from the one written.
    core::MandantenZugriff neu{false, {}};
    if (a.keine) {
        // A typed null, stored as SQL NULL, which gewerkeAus reads as no trade. `keine` is tested
        // first and so wins over `alle`.
        wert = QVariant(QMetaType(QMetaType::QString));
    } else if (a.alle) {
        wert = kAlle;
        neu.alle = true;
    } else if (!a.eintraege.isEmpty()) {
        QStringList nummern;
        for (int i = 0; i < a.eintraege.size(); ++i) {
            bool ok = false;
            const int n = eintragNummer(a.eintraege[i], &ok);
            // An entry with no tick state at its position counts as not ticked. With "007: A" and
            // "012: B" and only the second ticked, the column gets "12", without the padding.
            if (ok && a.angehakt.value(i)) {
                nummern << QString::number(n);
                neu.nummern.insert(n);
            }
        }
        wert = nummern.join(QLatin1Char(','));
    } else {
        return e;   // nothing chosen: the web account stays as it is
    }
    try {
        const QString t = webTabelle(dm, web.benutzer, kUsers);
        if (t.isEmpty()) return e;
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // nobody hands out trades he does not hold, nor writes the list of a user above him; his own list is
        // read under its lock after the user's staff row
        core::Vorhaben v;
        v.tuer = core::Tuer::Gewerke;
        v.gewerke = neu;
        // Captures the connection and the table name by reference, so it may run only while this
        // block is active. The row is picked as in Gewerke_Vw, by the lowest Id, but for the
        // logged-in user instead of the one being edited.
        v.gewerkeDesAufrufers = [&] {
            const auto r = c.first(QStringLiteral("SELECT Gewerke FROM ") + t +
                                       QStringLiteral(" WHERE Vako_Id=? AND Mandant=? ORDER BY Id LIMIT 1") + c.dialect().forUpdate(),
                                   {dm.GlLfdNr005, core::mandantNr(dm)});
            return r ? gewerkeAus(r->str(QStringLiteral("Gewerke"))) : core::MandantenZugriff{false, {}};
        };
        // A refusal returns without a commit, with the reason already in e.
        if (!listeBefugt(dm, lfdNr005, v, e)) return e;
        // Changes existing rows only; no web account is created here.
        c.execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET Gewerke=? WHERE Vako_Id=? AND Mandant=?"),
                  {wert, lfdNr005, core::mandantNr(dm)});
        tx.commit();
    } catch (const db::DbError&) {
        static_cast<core::WriteResult&>(e) = core::WriteResult::failed(kAenderungFehler);
        return e;
    }
    // Reached only after the commit, so a refused or failed save does not tell the form to empty
    // its list.
    e.listeLeeren = a.keine || a.alle;
    return e;
}

// ---- client access list --------------------------------------------------------------------------

MandantenListe Mandanten_Vw(core::TDataModule01& dm, int lfdNr005) {
    MandantenListe l;
    try {
        // a client whose contact row is missing still restricts the user, so it is listed too
        for (const db::Row& r : dm.db().select(
                 QStringLiteral("SELECT DISTINCT z.LfdNr_VAKO001, m.Name1, m.Name2 FROM VAKO027 z "
                                "LEFT JOIN VAKO001 m ON z.LfdNr_VAKO001=m.LfdNr "
                                "WHERE z.LfdNr_VAKO005=? AND z.Mandant=? ORDER BY z.LfdNr_VAKO001"),
                 {lfdNr005, core::mandantNr(dm)}))
            l.eintraege << listenEintrag(r.toInt(QStringLiteral("LfdNr_VAKO001")),
                                         r.str(QStringLiteral("Name1")) + QLatin1Char(' ') + r.str(QStringLiteral("Name2")));
    } catch (const db::DbError&) {
        // An empty list normally means access to every client, so the caller has to look at
        // `fehler` to tell that from a failed read.
        l.eintraege.clear();
        l.fehler = kMandantenFehler;
    }
    return l;
}

WebSchreibErgebnis Schreib_VAKO027(core::TDataModule01& dm, int lfdNr005, const MandantenAuswahl& a) {
    WebSchreibErgebnis e;
    // "keine" and the error text fail this test, and the rows then get NULL as webID.
    const bool mitWebId = a.webId2.startsWith(QLatin1Char('w'));
    // the clients ticked, once each, in the order listed
    QList<int> nummern;
    core::MandantenZugriff neu{a.alle, {}};
    if (!a.alle) {
        for (int i = 0; i < a.eintraege.size(); ++i) {
            bool ok = false;
            const int nr = eintragNummer(a.eintraege[i], &ok);
            // Skips unreadable, unticked and repeated entries. `neu` serves the duplicate test and
            // the rights rule, while `nummern` keeps the listed order for the inserts: 12, 7, 12
            // all ticked gives 12, 7.
            if (!ok || !a.angehakt.value(i) || neu.nummern.contains(nr)) continue;
            neu.nummern.insert(nr);
            nummern << nr;
        }
    }
    // Covers both the explicit choice of all and a list in which nothing is ticked. Both leave no
    // row behind, so the rights rule must judge both as access to every client.
    neu.alle = neu.nummern.isEmpty();   // a list without a row opens every client
    try {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // nobody hands out clients he does not hold, nor changes the list of a user above him
        core::Vorhaben v;
        v.tuer = core::Tuer::Mandanten;
        v.mandanten = neu;
        if (!listeBefugt(dm, lfdNr005, v, e)) return e;
        // The old list is removed and the new one inserted in the same transaction. Committing in
        // between would briefly open every client to the user.
        c.execute(QStringLiteral("DELETE FROM VAKO027 WHERE LfdNr_VAKO005=? AND Mandant=?"), {lfdNr005, core::mandantNr(dm)});
        if (!a.alle) {
            // Taken once, so all rows of one save carry the same creation time.
            const QDateTime jetzt = QDateTime::currentDateTime();
            for (int nr : nummern) {
                // The order of the values must match the column list of the INSERT; the web id is
                // appended last.
                QVariantList binds{core::mandantNr(dm), jetzt, dm.GlNKz, lfdNr005, nr};
                binds << (mitWebId ? QVariant(a.webId2) : QVariant(QMetaType(QMetaType::QString)));
                c.execute(QStringLiteral("INSERT INTO VAKO027 (Mandant,ErstDat,ErstKenn,LfdNr_VAKO005,LfdNr_VAKO001,webID) "
                                         "VALUES (?,?,?,?,?,?)"),
                          binds);
            }
        }
        tx.commit();
    } catch (const db::DbError&) {
        static_cast<core::WriteResult&>(e) = core::WriteResult::failed(kAenderungFehler);
        return e;
    }
    e.listeLeeren = a.alle;
    return e;
}

} // namespace contacts
