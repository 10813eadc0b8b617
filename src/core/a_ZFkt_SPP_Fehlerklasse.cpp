#include "core/a_ZFkt_SPP_Fehlerklasse.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Sperrfolge.h"
#include "core/a_VAKO_sql.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "platform/MessageService.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <optional>

namespace core {

using platform::MessageService;

namespace {

constexpr int kRollUpBound = 7;   // classes 7 and above are not rolled up


// "col < ?" for MAX, "(col < ?) OR (col IS NULL)" for MIN.
void bound(MinMax m, const QString& col, std::optional<int> b, db::Conditions& w) {
    if (!b) return;
    if (m == MinMax::Max) w.compare(col, QStringLiteral("<"), *b);
    else w.add(QStringLiteral("(%1<?) OR (%1 IS NULL)").arg(col), {*b});
}

void fehlerBox(int nr) {
    MessageService::error(QStringLiteral("Schreib-Fehler <WRKorr_020>:\r\n\r\nDie Bewertung für das Objekt mit der LfdNr: ") +
                          QString::number(nr) + QStringLiteral("\r\nkann nicht korrigiert werden!"));
}

struct Aenderung {
    int lfdnr = 0;
    int alt = 0;
    int neu = 0;
    QString titel;
};

// Rows whose computed class differs from the stored one (a stored null reads as 0).
QList<Aenderung> aenderungen(const db::Rows& rows) {
    QList<Aenderung> out;
    for (const db::Row& r : rows) {
        Aenderung a{r.toInt(QStringLiteral("lfdnr")), r.toInt(QStringLiteral("fk")), r.toInt(QStringLiteral("neu")),
                    r.str(QStringLiteral("titel"))};
        if (a.neu != a.alt) out << a;
    }
    return out;
}

// One UPDATE per new class and chunk of numbers, so the count of statements does not grow with the
// objects of a playground.
void schreiben(db::Connection& c, const QString& t010, const QList<Aenderung>& liste) {
    std::map<int, QList<int>> nachKlasse;
    for (const Aenderung& a : liste) nachKlasse[a.neu] << a.lfdnr;
    for (const auto& [klasse, nummern] : nachKlasse) {
        for (qsizetype i = 0; i < nummern.size(); i += db::Conditions::kMaxMarks) {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), nummern.mid(i, db::Conditions::kMaxMarks));
            c.execute(QStringLiteral("UPDATE ") + t010 + QStringLiteral(" SET Fehlerklasse=?") + w.where(), QVariantList{klasse} + w.binds());
        }
    }
}

void protokoll(TDataModule01& dm, const QList<Aenderung>& liste) {
    const QString jetzt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    for (const Aenderung& a : liste)
        dm.GlFehlerliste << jetzt + QStringLiteral("  Update ObjektNr: [%1] FK von [%2] auf [%3]    (%4)")
                                        .arg(a.lfdnr).arg(a.alt).arg(a.neu).arg(a.titel);
}

// The playgrounds of the roll-up: those of a list, or every playground and storage place of a
// customer, which the queries select themselves so the findings are read in one pass.
struct Plaetze {
    QList<int> nummern;
    std::optional<int> kunde;

    // "<col> IN (...)" over the playgrounds.
    void filter(db::Conditions& w, const QString& col, const QString& t010) const {
        if (kunde) w.add(col + QStringLiteral(" IN (SELECT LfdNr FROM %1 WHERE LfdNr_VAKO001=? AND ObjektArt<?)").arg(t010), {*kunde, 2});
        else w.in(col, nummern);
    }
    // The parts the roll-up runs in: a customer at once, a list in chunks for its IN lists.
    QList<Plaetze> teile() const {
        if (kunde) return {*this};
        QList<Plaetze> out;
        for (qsizetype i = 0; i < nummern.size(); i += db::Conditions::kMaxMarks) out << Plaetze{nummern.mid(i, db::Conditions::kMaxMarks), {}};
        return out;
    }
};

// Objects of the playgrounds that are re-rated (alias o): not removed or locked (Dauer_Entf 8 or more,
// class 8 or 9), which keep their class, and not a row that is its own group.
db::Conditions bewerteteObjekte(db::Connection& c, const QString& t010, const Plaetze& p) {
    db::Conditions w(c.dialect());
    p.filter(w, QStringLiteral("o.Gruppe"), t010);
    w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">="), 2).add(QStringLiteral("o.LfdNr<>o.Gruppe"));
    w.add(QStringLiteral("(o.Dauer_Entf IS NULL) OR (o.Dauer_Entf<?)"), {8});
    w.add(QStringLiteral("(o.Fehlerklasse IS NULL) OR (o.Fehlerklasse NOT IN (?,?))"), {8, 9});
    return w;
}

// New classes of the objects of the playgrounds: the highest Letzt_FK below 7 of their findings
// inspected since `ab`.
db::Rows objektKlassen(db::Connection& c, const QString& t010, const QString& t020, const Plaetze& p, const QDate& ab) {
    const db::Conditions w = bewerteteObjekte(c, t010, p);
    return c.select(QStringLiteral("SELECT o.LfdNr AS lfdnr, o.Fehlerklasse AS fk, o.TreeTitle AS titel, MAX(f.Letzt_FK) AS neu"
                                   " FROM %1 o LEFT JOIN %2 f ON f.LfdNr_VAKO010=o.LfdNr AND f.Letzt_FK<? AND f.Prf_Datum>=?")
                            .arg(t010, t020) +
                        w.where() + QStringLiteral(" GROUP BY o.LfdNr, o.Fehlerklasse, o.TreeTitle"),
                    QVariantList{kRollUpBound, ab} + w.binds());
}

// New classes of the playgrounds: the highest class below 7 of their objects that are not
// permanently removed (deleted objects count); whatever the playground's own class is. `mitArt` adds
// the row's kind (column "art").
db::Rows platzKlassen(db::Connection& c, const QString& t010, const Plaetze& p, bool mitArt = false) {
    db::Conditions w(c.dialect());
    p.filter(w, QStringLiteral("p.LfdNr"), t010);
    const QString art = mitArt ? QStringLiteral(", p.ObjektArt") : QString();
    const QString sql = QStringLiteral(
        "SELECT p.LfdNr AS lfdnr, p.Fehlerklasse AS fk, p.TreeTitle AS titel, MAX(o.Fehlerklasse) AS neu%2"
        " FROM %1 p LEFT JOIN %1 o ON o.Gruppe=p.LfdNr AND o.LfdNr<>o.Gruppe"
        " AND ((o.Dauer_Entf IS NULL) OR (o.Dauer_Entf<>?)) AND o.Fehlerklasse<?").arg(t010, mitArt ? art + QStringLiteral(" AS art") : QString());
    return c.select(sql + w.where() + QStringLiteral(" GROUP BY p.LfdNr, p.Fehlerklasse, p.TreeTitle") + art,
                    QVariantList{9, kRollUpBound} + w.binds());
}

// The playground `nr` when it is one and neither it nor its objects would change: read in two statements,
// without a transaction or a lock. Any change takes the locked path, whose reads decide anew; a write
// that changes a class meanwhile re-rates under its own lock, so a stale "nothing to change" loses nothing.
std::optional<int> unveraendert(db::Connection& c, bool b_nur010, const QString& t010, const QString& t020, int nr, const QDate& heute) {
    const Plaetze p{{nr}, {}};
    const db::Rows platz = platzKlassen(c, t010, p, true);
    if (platz.size() != 1 || platz.first().isNull(QStringLiteral("art")) || platz.first().toInt(QStringLiteral("art")) >= 2 ||
        !aenderungen(platz).isEmpty())
        return std::nullopt;
    if (!b_nur010 && !aenderungen(objektKlassen(c, t010, t020, p, Fehlerklasse_Ab(heute))).isEmpty()) return std::nullopt;
    return nr;
}

struct Neubewertung {
    QList<Aenderung> objekte, plaetze;
};

// The re-rating itself, inside the caller's transaction once the playgrounds are locked.
Neubewertung bewerte(db::Connection& c, bool b_nur010, const QString& t010, const QString& t020, const Plaetze& plaetze, const QDate& heute) {
    Neubewertung n;
    for (const Plaetze& teil : plaetze.teile()) {
        if (!b_nur010) {
            const QList<Aenderung> neu = aenderungen(objektKlassen(c, t010, t020, teil, Fehlerklasse_Ab(heute)));
            schreiben(c, t010, neu);
            n.objekte << neu;
        }
        const QList<Aenderung> neu = aenderungen(platzKlassen(c, t010, teil));
        schreiben(c, t010, neu);
        n.plaetze << neu;
    }
    const auto nachNummer = [](const Aenderung& a, const Aenderung& b) { return a.lfdnr < b.lfdnr; };
    std::sort(n.objekte.begin(), n.objekte.end(), nachNummer);
    std::sort(n.plaetze.begin(), n.plaetze.end(), nachNummer);
    return n;
}

// The playgrounds and storage places among the rows of `w`, in the order of their numbers, locked for
// the re-rating (see sperreZumBewerten). `kandidaten`: the rows `w` can find, where known.
QList<int> sperrePlaetze(db::Connection& c, const QString& t010, db::Conditions w, const QList<int>& kandidaten = {}) {
    sperrfolge(c, Sperre::Platz, kandidaten);
    w.compare(QStringLiteral("ObjektArt"), QStringLiteral("<"), 2);
    QList<int> out;
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr FROM ") + t010 + w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                                     w.binds()))
        out << r.toInt(QStringLiteral("LfdNr"));
    return out;
}

ObjektStatusErgebnis abschluss(TDataModule01& dm, const Neubewertung& n, bool b_frage) {
    if (b_frage) {
        protokoll(dm, n.objekte);
        protokoll(dm, n.plaetze);
    }
    ObjektStatusErgebnis erg;
    erg.objekteAngepasst = int(n.objekte.size());
    erg.plaetzeAngepasst = int(n.plaetze.size());
    meldeAnpassung(erg);
    return erg;
}

} // namespace

QDate Fehlerklasse_Ab(const QDate& heute) { return heute.addDays(-kFehlerklasseTage); }

ObjektStatusErgebnis bewertePlaetzeImSchreiben(TDataModule01& dm, const QString& u_tabname010, const QString& u_tabname020,
                                               const QList<int>& plaetze, const QDate& heute) {
    ObjektStatusErgebnis erg;
    if (plaetze.isEmpty()) return erg;
    db::Connection& c = dm.db();
    const QString t010 = spp::table(dm, u_tabname010), t020 = spp::table(dm, u_tabname020);
    sperreZumBewerten(c, t010, plaetze);
    const Neubewertung n = bewerte(c, false, t010, t020, Plaetze{plaetze, {}}, heute);
    erg.platz = plaetze.first();
    erg.objekteAngepasst = int(n.objekte.size());
    erg.plaetzeAngepasst = int(n.plaetze.size());
    return erg;
}

void meldeAnpassung(const ObjektStatusErgebnis& e) {
    if (e.objekteAngepasst > 0)
        MessageService::warning(QStringLiteral("Verarbeitungshinweis:\r\n\r\nDie Fehlerklasse wurde (bei %1 Objekten) angepasst!")
                                    .arg(e.objekteAngepasst));
}

int SQL_MaxFK_020(TDataModule01& dm, const QString& u_tabname020, MinMax u_minmax, std::optional<int> u_minmaxwert,
                  int u_lfdnr010, const QString& u_atrnrs, const QDate& u_datvon) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), u_lfdnr010);
    if (!u_atrnrs.isEmpty()) w.equals(QStringLiteral("AtrNrS"), u_atrnrs);
    bound(u_minmax, QStringLiteral("Letzt_FK"), u_minmaxwert, w);
    w.days(QStringLiteral("Prf_Datum"), u_datvon, {});
    return spp::ausgabe(dm.db().scalar(
        QStringLiteral("SELECT %1(Letzt_FK) AS Ausgabe FROM %2").arg(spp::aggregat(u_minmax), spp::table(dm, u_tabname020)) + w.where(),
        w.binds()));
}

int SQL_MaxFK_010(TDataModule01& dm, const QString& u_tabname010, MinMax u_minmax, std::optional<int> u_minmaxwert,
                  int u_lfdnr010) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("Gruppe"), u_lfdnr010).add(QStringLiteral("Gruppe<>LfdNr"));
    w.add(QStringLiteral("(Dauer_Entf<>?) OR (Dauer_Entf IS NULL)"), {9});
    bound(u_minmax, QStringLiteral("Fehlerklasse"), u_minmaxwert, w);
    return spp::ausgabe(dm.db().scalar(
        QStringLiteral("SELECT %1(Fehlerklasse) AS Ausgabe FROM %2").arg(spp::aggregat(u_minmax), spp::table(dm, u_tabname010)) + w.where(),
        w.binds()));
}

int SQL_MaxFK_040(TDataModule01& dm, const QString& u_tabname, MinMax u_minmax, const QString& u_feld, int u_lfdnr010,
                  int u_lfdnr020) {
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (u_lfdnr010 > 0) w.equals(QStringLiteral("LfdNr_VAKO010"), u_lfdnr010);
    if (u_lfdnr020 > 0) w.equals(QStringLiteral("LfdNr_VAKO020"), u_lfdnr020);
    return spp::ausgabe(dm.db().scalar(
        QStringLiteral("SELECT %1(%2) AS Ausgabe FROM %3").arg(spp::aggregat(u_minmax), spp::column(u_feld), spp::table(dm, u_tabname)) +
            w.where(),
        w.binds()));
}

void sperreZumBewerten(db::Connection& c, const QString& t010, QList<int> plaetze) {
    sperrfolge(c, Sperre::Platz, plaetze);
    if (c.engine() != db::Engine::PostgreSQL) return;
    std::sort(plaetze.begin(), plaetze.end());
    plaetze.erase(std::unique(plaetze.begin(), plaetze.end()), plaetze.end());
    plaetze.removeAll(0);
    for (qsizetype i = 0; i < plaetze.size(); i += db::Conditions::kMaxMarks) {
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), plaetze.mid(i, db::Conditions::kMaxMarks));
        c.select(QStringLiteral("SELECT LfdNr FROM ") + t010 + w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(), w.binds());
    }
}

GehalteneObjekte objekteHalten(db::Connection& c, const QString& t010, const QList<int>& objekte, const QList<int>& auchPlaetze,
                               const QString& spalten) {
    const auto sortiert = [](QList<int> n) {
        n.removeIf([](int x) { return x <= 0; });
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
        return n;
    };
    // LfdNr -> Gruppe of the rows among `nummern`, held or only read; `zeilen` takes the rows read
    const auto lesen = [&](const QList<int>& nummern, bool halten, const QString& was, QHash<int, db::Row>* zeilen) {
        QHash<int, int> out;
        if (halten) sperrfolge(c, zeilen ? Sperre::Objekt : Sperre::Platz, nummern);
        for (qsizetype i = 0; i < nummern.size(); i += db::Conditions::kMaxMarks) {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), nummern.mid(i, db::Conditions::kMaxMarks));
            for (const db::Row& r : c.select(QStringLiteral("SELECT ") + was + QStringLiteral(" FROM ") + t010 + w.where() +
                                                 QStringLiteral(" ORDER BY LfdNr") + (halten ? c.dialect().forShare() : QString()),
                                             w.binds())) {
                out.insert(r.toInt(QStringLiteral("LfdNr")), r.toInt(QStringLiteral("Gruppe")));
                if (zeilen) zeilen->insert(r.toInt(QStringLiteral("LfdNr")), r);
            }
        }
        return out;
    };
    const QString kurz = QStringLiteral("LfdNr,Gruppe");
    const QList<int> nummern = sortiert(objekte);
    GehalteneObjekte h;
    QList<int> fehlend = auchPlaetze;
    for (int g : lesen(nummern, false, kurz, nullptr)) fehlend << g;
    halt("objekte.gelesen");
    QSet<int> gehalten;
    for (int versuch = 0;; ++versuch) {
        const QList<int> neu = sortiert(fehlend);
        const QHash<int, int> plaetze = lesen(neu, true, kurz, nullptr);
        for (auto it = plaetze.cbegin(); it != plaetze.cend(); ++it) h.plaetze.insert(it.key());
        for (int n : neu) gehalten.insert(n);
        // on PostgreSQL the objects in a level of their own: one moved to a playground not held yet gives its
        // hold back, so that playground is taken before the objects again, in the one lock order (SQLite's
        // write transaction holds the file, nothing to give back)
        std::optional<db::Transaction> objekte;
        if (c.engine() == db::Engine::PostgreSQL) objekte.emplace(c);
        h.zeilen.clear();
        h.gruppe = lesen(nummern, true, spalten, &h.zeilen);
        fehlend.clear();
        for (int g : h.gruppe)
            if (g > 0 && !gehalten.contains(g)) fehlend << g;
        if (fehlend.isEmpty()) {
            if (objekte) objekte->commit();
            return h;
        }
        // moved again and again while it was being held: better refused than waiting on
        if (versuch >= 3) throw db::DbError(QStringLiteral("Die Objekte werden gerade an einem anderen Arbeitsplatz umgesetzt."));
    }
}

ObjektStatusErgebnis Check_ObjektStatus_1(TDataModule01& dm, bool b_nur010, const QString& u_tabname010,
                                          const QString& u_tabname020, int u_objektNr, bool b_frage, const QDate& heute) {
    db::Connection& c = dm.db();
    int platz = 0;
    Neubewertung n;
    try {
        const QString t010 = spp::table(dm, u_tabname010), t020 = spp::table(dm, u_tabname020);
        // nothing to change is the common case (on PostgreSQL two round trips instead of five)
        if (const std::optional<int> still = unveraendert(c, b_nur010, t010, t020, u_objektNr, heute)) {
            ObjektStatusErgebnis erg = abschluss(dm, n, b_frage);
            erg.platz = *still;
            return erg;
        }
        db::Transaction tx(c);
        // a playground is found and locked at once; an object's playground is looked up first
        db::Conditions w(c.dialect());
        w.equals(QStringLiteral("LfdNr"), u_objektNr);
        const QList<int> selbst = sperrePlaetze(c, t010, w, {u_objektNr});
        if (!selbst.isEmpty()) {
            platz = selbst.first();
        } else {
            const auto row = c.first(QStringLiteral("SELECT ObjektArt FROM %1 WHERE LfdNr=? ORDER BY LfdNr").arg(t010), {u_objektNr});
            if (!row) return {};
            platz = row->toInt(QStringLiteral("ObjektArt")) < 2 ? u_objektNr : Find_Root(dm, u_tabname010, u_objektNr, 4);
            if (platz <= 0) return {};
            sperreZumBewerten(c, t010, {platz});
        }
        n = bewerte(c, b_nur010, t010, t020, Plaetze{{platz}}, heute);
        tx.commit();
    } catch (const db::DbError&) {
        fehlerBox(u_objektNr);
        return {false, 0, 0, 0};
    }
    ObjektStatusErgebnis erg = abschluss(dm, n, b_frage);
    erg.platz = platz;
    return erg;
}

ObjektStatusErgebnis Check_ObjektStatus_Plaetze(TDataModule01& dm, bool b_nur010, const QString& u_tabname010,
                                                const QString& u_tabname020, const QList<int>& plaetze, bool b_frage,
                                                const QDate& heute) {
    if (plaetze.isEmpty()) return {};
    db::Connection& c = dm.db();
    Neubewertung n;
    try {
        const QString t010 = spp::table(dm, u_tabname010), t020 = spp::table(dm, u_tabname020);
        db::Transaction tx(c);
        // only playground and storage-place rows take part, locked in the order of their numbers
        QList<int> sortiert = plaetze;
        std::sort(sortiert.begin(), sortiert.end());
        QList<int> gueltig;
        for (qsizetype i = 0; i < sortiert.size(); i += db::Conditions::kMaxMarks) {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), sortiert.mid(i, db::Conditions::kMaxMarks));
            gueltig << sperrePlaetze(c, t010, w, sortiert.mid(i, db::Conditions::kMaxMarks));
        }
        if (gueltig.isEmpty()) return {};
        n = bewerte(c, b_nur010, t010, t020, Plaetze{gueltig}, heute);
        tx.commit();
    } catch (const db::DbError&) {
        fehlerBox(plaetze.first());
        return {false, 0, 0, 0};
    }
    return abschluss(dm, n, b_frage);
}

ObjektStatusErgebnis Check_ObjektStatus_Kunde(TDataModule01& dm, bool b_nur010, const QString& u_tabname010,
                                              const QString& u_tabname020, int u_lfdnr001, bool b_frage, const QDate& heute) {
    db::Connection& c = dm.db();
    int erster = 0;   // a failure names the customer's first playground
    Neubewertung n;
    try {
        const QString t010 = spp::table(dm, u_tabname010), t020 = spp::table(dm, u_tabname020);
        db::Transaction tx(c);
        db::Conditions w(c.dialect());
        w.equals(QStringLiteral("LfdNr_VAKO001"), u_lfdnr001);
        const QList<int> plaetze = sperrePlaetze(c, t010, w);
        if (plaetze.isEmpty()) return {};
        erster = plaetze.first();
        n = bewerte(c, b_nur010, t010, t020, Plaetze{{}, u_lfdnr001}, heute);
        tx.commit();
    } catch (const db::DbError&) {
        fehlerBox(erster > 0 ? erster : u_lfdnr001);
        return {false, 0, 0, 0};
    }
    return abschluss(dm, n, b_frage);
}

} // namespace core
