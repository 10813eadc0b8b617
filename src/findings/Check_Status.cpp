#include "findings/Check_Status.h"

#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/FehlerPro.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <optional>

namespace findings {

using platform::MessageService;

const QString kCsPlaetzeLesenFehler = QStringLiteral("Fehler <Pl_read_2014>:\r\n\r\nDie Abfrage nach Plätzen ergab einen Fehler");
const QString kCsObjekteLesenFehler = QStringLiteral("Fehler <Obj_read_186>:\r\n\r\nDie Abfrage nach Objekten ergab einen Fehler");
const QString kCsBefundeLesenFehler = QStringLiteral("Fehler <Bef_read_302>:\r\n\r\nDie Abfrage nach Befunden ergab einen Fehler");
const QString kCsErledigungenLesenFehler =
    QStringLiteral("Fehler <Erl_read_336>:\r\n\r\nDie Abfrage nach Erledigungen ergab einen Fehler");
const QString kCsBefundSchreibFehler =
    QStringLiteral("Fehler <SQLWr_020_BErl>:\r\n\r\nder zugehörige Befundsatz konnte NICHT angepasst werden!");
const QString kCsObjektSchreibFehler =
    QStringLiteral("Fehler <SQLWr_010_OFK>:\r\n\r\nder zugehörige Befundsatz konnte NICHT angepasst werden!");
const QString kCsAbbruchFrage = QStringLiteral("ACHTUNG:\r\n\r\nSoll die laufende Status-Überprüfung ABGEBROCHEN werden?");

namespace {

constexpr int kRollUpBound = 7;   // classes 7 and above are not rolled up
const QString kChk = QStringLiteral("chk");

QString zeit(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// Objects of the part's playgrounds that are examined: not deleted, not permanently removed, kind 2 and up.
void aktiveObjekte(db::Conditions& w, const QString& a, const QList<int>& plaetze) {
    w.in(a + QStringLiteral(".Gruppe"), plaetze).compare(a + QStringLiteral(".ObjektArt"), QStringLiteral(">="), 2);
    w.isNull(a + QStringLiteral(".LoeDat")).add(QStringLiteral("(%1.Dauer_Entf<?) OR (%1.Dauer_Entf IS NULL)").arg(a), {9});
}

struct KlassenKorrektur {
    int lfdnr = 0, alt = 0, neu = 0;
};

struct ObjektStand {
    int alt = 0;   // stored class
    int neu = 0;   // highest class below 7 of its findings inside the window
};

// Per object of `w` (alias o): its stored class and the class its findings give.
void objektStand(db::Connection& c, const db::Conditions& w, const QDate& ab, QHash<int, ObjektStand>& out) {
    for (const db::Row& r : c.select(QStringLiteral("SELECT o.LfdNr AS lfdnr, o.Fehlerklasse AS fk, MAX(f.Letzt_FK) AS neu FROM VAKO010 o"
                                                    " LEFT JOIN VAKO020 f ON f.LfdNr_VAKO010=o.LfdNr AND f.Letzt_FK<? AND f.Prf_Datum>=?") +
                                         w.where() + QStringLiteral(" GROUP BY o.LfdNr, o.Fehlerklasse"),
                                     QVariantList{kRollUpBound, ab} + w.binds()))
        out[r.toInt(QStringLiteral("lfdnr"))] = {r.toInt(QStringLiteral("fk")), r.toInt(QStringLiteral("neu"))};
}

// One UPDATE per new class and chunk of numbers.
void klassenSchreiben(db::Connection& c, const QList<KlassenKorrektur>& liste, const QDateTime& jetzt) {
    std::map<int, QList<int>> nachKlasse;
    for (const KlassenKorrektur& k : liste) nachKlasse[k.neu] << k.lfdnr;
    for (const auto& [klasse, nummern] : nachKlasse) {
        for (qsizetype i = 0; i < nummern.size(); i += db::Conditions::kMaxMarks) {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), nummern.mid(i, db::Conditions::kMaxMarks));
            c.execute(QStringLiteral("UPDATE VAKO010 SET Fehlerklasse=?, AendDat=?, AendKenn=?") + w.where(),
                      QVariantList{klasse, jetzt, kChk} + w.binds());
        }
    }
}

} // namespace

CheckStatus::CheckStatus(core::TDataModule01& dm, const QDate& heute) : dm_(dm), heute_(heute) {}

QString CheckStatus::protokollOrdner() const { return dm_.paths.tableFile(QStringLiteral("Protokolle")); }

void CheckStatus::text(const QString& t) { puffer_ << t; }

// The collected texts into the protocol file in one go (a part writes some ten thousand lines), and into
// the window, stamped with the time they were written.
void CheckStatus::schreibe() {
    if (puffer_.isEmpty()) return;
    const QDateTime jetzt = QDateTime::currentDateTime();
    core::FehlerPro(dm_, QStringLiteral("CS"), puffer_, jetzt);
    if (anzeige) {
        const QString stempel = zeit(jetzt);
        for (const QString& t : std::as_const(puffer_)) anzeige(stempel + t);
    }
    puffer_.clear();
}

QList<CheckPlatz> CheckStatus::SQL_Plaetze() {
    db::Conditions w(dm_.db().dialect());
    if (dm_.GlMandSys != 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm_.GlLfdNr001);
    w.equals(QStringLiteral("ObjektArt"), 1).isNull(QStringLiteral("LoeDat"));
    w.add(QStringLiteral("(Dauer_Entf<?) OR (Dauer_Entf IS NULL)"), {9});
    QList<CheckPlatz> out;
    try {
        for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT LfdNr, TreeTitle FROM VAKO010") + w.where() + QStringLiteral(" ORDER BY LfdNr"),
                                                w.binds()))
            out << CheckPlatz{r.toInt(QStringLiteral("LfdNr")), r.str(QStringLiteral("TreeTitle"))};
    } catch (const db::DbError&) {
        MessageService::error(kCsPlaetzeLesenFehler);
        return {};
    }
    return out;
}

CheckPlatz CheckStatus::einPlatz(int lfdnr) {
    CheckPlatz p{lfdnr, {}};
    try {
        if (const auto r = dm_.db().first(QStringLiteral("SELECT TreeTitle FROM VAKO010 WHERE LfdNr=?"), {lfdnr}))
            p.titel = r->str(QStringLiteral("TreeTitle"));
    } catch (const db::DbError&) {
        MessageService::error(kCsObjekteLesenFehler);
    }
    return p;
}

// The latest not deleted completion record of every finding, per object it names: one grouped read for
// the run instead of one per part (the records have no index by object).
void CheckStatus::letzteErledigungen() {
    erledigungen_.clear();
    try {
        for (const db::Row& e : dm_.db().select(QStringLiteral(
                 "SELECT e.LfdNr_VAKO020 AS befund, e.LfdNr_VAKO010 AS objekt, e.Fehlerklasse AS erlfk, e.Erl_Dat AS erldat"
                 " FROM (SELECT MAX(LfdNr) AS letzt FROM VAKO041 WHERE LoeDat IS NULL GROUP BY LfdNr_VAKO020, LfdNr_VAKO010) m"
                 " JOIN VAKO041 e ON e.LfdNr=m.letzt")))
            erledigungen_[e.toInt(QStringLiteral("objekt"))] << BefundKorrektur{e.toInt(QStringLiteral("befund")), e.toInt(QStringLiteral("objekt")),
                                                                               e.toInt(QStringLiteral("erlfk")), e.value(QStringLiteral("erldat"))};
    } catch (const db::DbError&) {
        MessageService::error(kCsErledigungenLesenFehler);
        erledigungen_.clear();
    }
}

void CheckStatus::Abbruch() {
    if (abbruch_) return;
    abbruch_ = true;
    text(QStringLiteral(" >>>> Benutzer-Abbruch bei: [") + QString::number(aktuell_.lfdnr) + QStringLiteral("] ") + aktuell_.titel);
    schreibe();
}

void CheckStatus::Verarbeitung(const QList<CheckPlatz>& plaetze, const std::function<void()>& nachTeil) {
    z_ = {};
    objekt_ = {};
    z_.platzanz = int(plaetze.size());
    text(QStringLiteral(" ***** Start Überprüfung Platz/Objektstatus *****"));
    text(QStringLiteral(" QVX-Version: ") + dm_.GlVersion + QLatin1Char(' ') + dm_.GlWSNr);
    schreibe();
    letzteErledigungen();
    const int n = std::max(1, teilGroesse);
    for (qsizetype i = 0; i < plaetze.size() && !abbruch_; i += n) {
        teil(plaetze.mid(i, n));
        schreibe();
        if (nachTeil) nachTeil();
    }
    text(QStringLiteral(" angepasste Platz-Bewertungen : ") + QString::number(z_.aendplatz) + QStringLiteral(" von ") +
         QString::number(z_.platzanz));
    text(QStringLiteral(" angepasste Objekt-Bewertungen: ") + QString::number(z_.aendobjekt) + QStringLiteral(" von ") +
         QString::number(z_.chkobjekt));
    text(QStringLiteral(" ***** ENDE Überprüfung Platz/Objektstatus *****"));
    schreibe();
    core::FehlerPro(dm_, QStringLiteral("CS"), QString());
}

// One part of the run: the rows and findings read, then every correction of the part in one transaction
// (findings, then the objects from the corrected findings, then the playgrounds from the corrected objects).
// A failed write undoes the part, is reported and counted; the run goes on with the next part.
void CheckStatus::teil(const QList<CheckPlatz>& plaetze) {
    db::Connection& c = dm_.db();
    QList<int> nummern;
    for (const CheckPlatz& p : plaetze) nummern << p.lfdnr;
    z_.chkplatz += int(plaetze.size());
    aktuell_ = plaetze.last();

    // the part's playgrounds are taken before anything is read: a workstation that saves a finding
    // meanwhile waits for the part, or the part reads what it committed
    std::optional<db::Transaction> teilTx;
    try {
        teilTx.emplace(c);
        core::sperreZumBewerten(c, QStringLiteral("VAKO010"), nummern);
    } catch (const db::DbError&) {
        teilTx.reset();
        MessageService::error(kCsObjekteLesenFehler);
        return;
    }

    db::Rows zeilen;
    try {
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("Gruppe"), nummern).isNull(QStringLiteral("LoeDat"));
        w.add(QStringLiteral("(Dauer_Entf<?) OR (Dauer_Entf IS NULL)"), {9});
        zeilen = c.select(QStringLiteral("SELECT LfdNr, Gruppe, ObjektArt, TreeTitle, ObjektBezeichnung, Fehlerklasse FROM VAKO010") +
                              w.where() + QStringLiteral(" ORDER BY Gruppe, ObjektArt, LfdNr"),
                          w.binds());
    } catch (const db::DbError&) {
        MessageService::error(kCsObjekteLesenFehler);
    }

    // the examined objects rolled up; of their findings only those whose latest completion record (not
    // deleted, of the same object) says another class are read
    const QDate ab = core::Fehlerklasse_Ab(heute_);
    QHash<int, ObjektStand> objekte;
    try {
        db::Conditions wo(c.dialect());
        aktiveObjekte(wo, QStringLiteral("o"), nummern);
        objektStand(c, wo, ab, objekte);
    } catch (const db::DbError&) {
        MessageService::error(kCsBefundeLesenFehler);
        objekte.clear();
    }
    // of the part's findings only those whose latest completion record (read when the run started) says
    // another class are read
    QList<BefundKorrektur> befundListe;
    try {
        QHash<int, BefundKorrektur> kandidaten;   // by finding
        for (auto it = objekte.cbegin(); it != objekte.cend(); ++it)
            for (const BefundKorrektur& k : erledigungen_.value(it.key())) kandidaten.insert(k.befund, k);
        // what their latest records hold now, read under the part's lock: a record changed, added or deleted
        // since the run began decides by what it holds now, never by the run's earlier copy
        {
            const QList<int> befunde = kandidaten.keys();
            kandidaten.clear();
            for (qsizetype i = 0; i < befunde.size(); i += db::Conditions::kMaxMarks) {
                db::Conditions w(c.dialect());
                w.in(QStringLiteral("LfdNr_VAKO020"), befunde.mid(i, db::Conditions::kMaxMarks)).isNull(QStringLiteral("LoeDat"));
                for (const db::Row& e : c.select(QStringLiteral("SELECT e.LfdNr_VAKO020 AS befund, e.LfdNr_VAKO010 AS objekt, e.Fehlerklasse AS erlfk,"
                                                                " e.Erl_Dat AS erldat FROM (SELECT MAX(LfdNr) AS letzt FROM VAKO041") +
                                                     w.where() + QStringLiteral(" GROUP BY LfdNr_VAKO020, LfdNr_VAKO010) m JOIN VAKO041 e ON e.LfdNr=m.letzt"),
                                                 w.binds()))
                    if (objekte.contains(e.toInt(QStringLiteral("objekt"))))
                        kandidaten.insert(e.toInt(QStringLiteral("befund")), BefundKorrektur{e.toInt(QStringLiteral("befund")), e.toInt(QStringLiteral("objekt")),
                                                                                          e.toInt(QStringLiteral("erlfk")), e.value(QStringLiteral("erldat"))});
            }
        }
        const QList<int> nummern = kandidaten.keys();
        for (qsizetype i = 0; i < nummern.size(); i += db::Conditions::kMaxMarks) {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), nummern.mid(i, db::Conditions::kMaxMarks));
            w.compare(QStringLiteral("TreeImageIndex"), QStringLiteral(">"), 0).isNull(QStringLiteral("LoeDat"));
            for (const db::Row& b : c.select(QStringLiteral("SELECT LfdNr, LfdNr_VAKO010, Letzt_FK FROM VAKO020") + w.where(), w.binds())) {
                const BefundKorrektur& k = kandidaten[b.toInt(QStringLiteral("LfdNr"))];
                // a record of another object than its finding's does not count
                if (b.toInt(QStringLiteral("LfdNr_VAKO010")) == k.objekt && b.toInt(QStringLiteral("Letzt_FK")) != k.klasse) befundListe << k;
            }
        }
        std::sort(befundListe.begin(), befundListe.end(), [](const BefundKorrektur& a, const BefundKorrektur& b) {
            return std::pair(a.objekt, a.befund) < std::pair(b.objekt, b.befund);
        });
    } catch (const db::DbError&) {
        MessageService::error(kCsBefundeLesenFehler);
        befundListe.clear();
    }
    QHash<int, QList<BefundKorrektur>> befundKorr;   // by object

    QHash<int, KlassenKorrektur> objektKorr, platzKorr;
    bool befundeGeschrieben = false;
    QString verweigert;
    try {
        const QDateTime jetzt = QDateTime::currentDateTime();
        db::Transaction tx(c);
        for (const BefundKorrektur& k : befundListe)
            c.execute(QStringLiteral("UPDATE VAKO020 SET Letzt_Dat=?, Letzt_FK=?, AendDat=?, AendKenn=? WHERE (LfdNr_VAKO010=?) AND (LfdNr=?)"),
                      {db::dateOf(k.datum), k.klasse, jetzt, kChk, k.objekt, k.befund});
        befundeGeschrieben = true;

        // objects whose findings changed are rolled up again; a class above 0 that differs is written,
        // locked and removed objects keep theirs
        if (!befundListe.isEmpty()) {
            QList<int> geaendert;
            for (const BefundKorrektur& k : befundListe)
                if (geaendert.isEmpty() || geaendert.last() != k.objekt) geaendert << k.objekt;
            for (qsizetype i = 0; i < geaendert.size(); i += db::Conditions::kMaxMarks) {
                db::Conditions wo(c.dialect());
                wo.in(QStringLiteral("o.LfdNr"), geaendert.mid(i, db::Conditions::kMaxMarks));
                QHash<int, ObjektStand> neu;
                objektStand(c, wo, ab, neu);
                for (auto it = neu.cbegin(); it != neu.cend(); ++it)
                    if (objekte.contains(it.key())) objekte[it.key()].neu = it->neu;
            }
        }
        for (auto it = objekte.cbegin(); it != objekte.cend(); ++it) {
            const KlassenKorrektur k{it.key(), it->alt, it->neu};
            if (k.neu > 0 && k.neu != k.alt && k.alt != 8 && k.alt != 9) objektKorr.insert(k.lfdnr, k);
        }
        klassenSchreiben(c, objektKorr.values(), jetzt);

        // playgrounds (kind 1 rows as read): the highest class below 7 of their objects, 0 included
        QHash<int, int> platzAlt;
        for (const db::Row& r : zeilen)
            if (r.toInt(QStringLiteral("ObjektArt")) == 1 && r.toInt(QStringLiteral("LfdNr")) == r.toInt(QStringLiteral("Gruppe")))
                platzAlt.insert(r.toInt(QStringLiteral("LfdNr")), r.toInt(QStringLiteral("Fehlerklasse")));
        if (!platzAlt.isEmpty()) {
            db::Conditions wp(c.dialect());
            wp.in(QStringLiteral("p.LfdNr"), platzAlt.keys());
            for (const db::Row& r : c.select(QStringLiteral("SELECT p.LfdNr AS lfdnr, MAX(o.Fehlerklasse) AS neu FROM VAKO010 p"
                                                            " LEFT JOIN VAKO010 o ON o.Gruppe=p.LfdNr AND o.LfdNr<>o.Gruppe"
                                                            " AND ((o.Dauer_Entf<>?) OR (o.Dauer_Entf IS NULL)) AND o.Fehlerklasse<?") +
                                                 wp.where() + QStringLiteral(" GROUP BY p.LfdNr"),
                                             QVariantList{9, kRollUpBound} + wp.binds())) {
                const int nr = r.toInt(QStringLiteral("lfdnr"));
                const KlassenKorrektur k{nr, platzAlt.value(nr), r.toInt(QStringLiteral("neu"))};
                if (k.neu != k.alt) platzKorr.insert(nr, k);
            }
        }
        klassenSchreiben(c, platzKorr.values(), jetzt);
        // the caller's level as stored now, his staff row taken last: a level lowered since the run began
        // writes nothing more
        verweigert = core::stufeVerweigert(dm_, QStringLiteral("Bewertungs-Check"), kStufeCheckStatus);
        if (verweigert.isEmpty()) tx.commit();
    } catch (const db::DbError&) {
        if (befundeGeschrieben) {
            MessageService::error(kCsObjektSchreibFehler);
            z_.fehobjekt += std::max<int>(1, int(objektKorr.size() + platzKorr.size()));
        } else {
            MessageService::error(kCsBefundSchreibFehler);
            z_.fehbefund += std::max<int>(1, int(befundListe.size()));
        }
        befundListe.clear();
        objektKorr.clear();
        platzKorr.clear();
    }
    if (!verweigert.isEmpty()) {
        teilTx.reset();
        abbruch_ = true;
        text(QStringLiteral(" >>>> Abbruch ohne Berechtigung bei: [") + QString::number(aktuell_.lfdnr) + QStringLiteral("] ") + aktuell_.titel);
        MessageService::warning(verweigert);
        return;
    }
    try {
        teilTx->commit();
    } catch (const db::DbError&) {
        MessageService::error(kCsObjektSchreibFehler);
        befundListe.clear();
        objektKorr.clear();
        platzKorr.clear();
    }
    for (const BefundKorrektur& k : befundListe) befundKorr[k.objekt] << k;

    // the protocol in the order of the rows: playground, its objects each with their corrections, the
    // playground's correction
    auto name = [](const db::Row& r) {
        const QString n = r.str(QStringLiteral("ObjektBezeichnung"));
        return n.isEmpty() ? r.str(QStringLiteral("TreeTitle")) : n;
    };
    auto korrektur = [](const QString& kopf, const KlassenKorrektur& k) {
        return kopf + QString::number(k.lfdnr) + QStringLiteral("] FK ") + QString::number(k.alt) + QStringLiteral(" auf ") +
               QString::number(k.neu);
    };
    QHash<int, QList<qsizetype>> zeilenJePlatz;
    for (qsizetype i = 0; i < zeilen.size(); ++i) zeilenJePlatz[zeilen.at(i).toInt(QStringLiteral("Gruppe"))] << i;
    for (const CheckPlatz& p : plaetze) {
        const QList<qsizetype> idx = zeilenJePlatz.value(p.lfdnr);
        int pos = 0;
        for (qsizetype i : idx) {
            const db::Row& r = zeilen.at(i);
            const int nr = r.toInt(QStringLiteral("LfdNr")), art = r.toInt(QStringLiteral("ObjektArt"));
            ++pos;
            if (art == 1) {
                text(QStringLiteral(" Platz-Id [") + QString::number(nr) + QStringLiteral("] ") + name(r));
                continue;
            }
            objekt_ = {nr, name(r), pos, int(idx.size())};
            text(QStringLiteral("  Objekt-Id [") + QString::number(nr) + QStringLiteral("] ") + name(r));
            if (art < 2) continue;   // storage places are listed, not examined
            ++z_.chkobjekt;
            for (const BefundKorrektur& k : befundKorr.value(nr)) {
                text(QStringLiteral("  Upd Befund [") + QString::number(k.befund) + QStringLiteral("] FK geändert auf \"") +
                     QString::number(k.klasse) + QLatin1Char('"'));
                ++z_.aendbefund;
            }
            if (objektKorr.contains(nr)) {
                text(korrektur(QStringLiteral("  ->Objektkorrektur ["), objektKorr.value(nr)));
                ++z_.aendobjekt;
            }
        }
        if (platzKorr.contains(p.lfdnr)) {
            text(korrektur(QStringLiteral(" ->>Platzkorrektur ["), platzKorr.value(p.lfdnr)));
            ++z_.aendplatz;
        }
    }
}

} // namespace findings
