#include "accounting/Mahnung.h"

#include "core/AnzeigeText.h"
#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/a_VAKO_Lookups.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"
#include "report/Output.h"

#include <QDir>
#include <QHash>
#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <QFile>
#include <QFileInfo>

using core::WriteResult;
using platform::Decimal;

namespace accounting {

const QString kGerichtHinweis = QStringLiteral(
    "Hinweis: Diese Rechnung befindet sich, aufgrund der bisher von Ihnen nicht beachteten Mahnungen, im gerichtlichen Mahnverfahren");

Verzugszins verzugszins(const Decimal& offen, const Decimal& satz, const QDate& erstFaellig, const QDate& heute) {
    Verzugszins z;
    if (satz.isZero() || !erstFaellig.isValid() || !(heute > erstFaellig) || !(offen > Decimal(0, 2))) return z;
    z.tage = int(erstFaellig.daysTo(heute));
    // one division at the end, so the cent is rounded once
    z.betrag = (satz * offen * Decimal::fromInt(z.tage)).divided(Decimal::fromInt(36500), 2);
    return z;
}

QString zinsErklaerung(const Verzugszins& z, const Decimal& satz, const Decimal& offen) {
    if (!(z.betrag > Decimal(0, 2))) return {};
    // built in one piece: every invoice of a letter carries one
    return QStringLiteral("Der Zinsbetrag von ") % betragText(z.betrag) % QStringLiteral(" € errechnet sich aus: ") % betragText(satz) %
           QStringLiteral("% Jahreszinssatz,\r\n") % QString::number(z.tage) % QStringLiteral(" Tage Verzug, ") % betragText(offen) %
           QStringLiteral(" € offener Betrag");
}

namespace {
// The date in a document name, yyyyMMdd, without the locale machinery of QDate::toString (a run names many).
QString datumKurz(const QDate& d) {
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) return d.toString(QStringLiteral("yyyyMMdd"));
    char buf[8];
    const auto zwei = [](char* p, int z) { p[0] = char('0' + z / 10), p[1] = char('0' + z % 10); };
    zwei(buf, d.year() / 100), zwei(buf + 2, d.year() % 100), zwei(buf + 4, d.month()), zwei(buf + 6, d.day());
    return QString::fromLatin1(buf, 8);
}

// the columns a level is read from, looked up once per result
struct StufenSpalten {
    int kz;
    std::array<int, 4> dat;
    explicit StufenSpalten(const db::Row& re)
        : kz(re.indexOf(QStringLiteral("MahnKz"))),
          dat{-1, re.indexOf(QStringLiteral("MahnDat1")), re.indexOf(QStringLiteral("MahnDat2")), re.indexOf(QStringLiteral("MahnDat3"))} {}
};

// The level mark as a whole number: stored as a number or as its digits (spaces around them allowed).
std::optional<int> mahnKz(const db::Row& re, int spalte) {
    if (const auto n = re.integer(spalte)) return int(*n);
    if (const auto t = re.utf8(spalte)) {
        qsizetype a = 0, e = t->size();
        while (a < e && (*t)[a] == ' ') ++a;
        while (e > a && (*t)[e - 1] == ' ') --e;
        if (e - a >= 1 && e - a <= 9) {
            int v = 0;
            for (qsizetype i = a; i < e; ++i) {
                const char z = (*t)[i];
                if (z < '0' || z > '9') return std::nullopt;
                v = v * 10 + (z - '0');
            }
            return v;
        }
        if (e == a) return std::nullopt;
    }
    bool ok = false;
    const int kz = re.str(spalte).trimmed().toInt(&ok);
    return ok ? std::optional<int>(kz) : std::nullopt;
}

int mahnStufeVon(const db::Row& re, const StufenSpalten& sp) {
    if (const auto kz = mahnKz(re, sp.kz)) return *kz;
    for (int s = 3; s >= 1; --s)
        if (re.date(sp.dat[std::size_t(s)]).isValid()) return s;
    return 0;
}

} // namespace

int mahnStufeVon(const db::Row& re) { return mahnStufeVon(re, StufenSpalten(re)); }

bool mahnFaellig(const QDate& naechstFaellig, const QDate& heute) { return !naechstFaellig.isValid() || naechstFaellig < heute; }

QDate mahnFrist(const MahnStufe& p, const QDate& heute) { return heute.addDays(p.fristImBrief()); }

QString mahnFussZeile(const QString& maFuss, const QDate& frist) {
    const int zu = maFuss.indexOf(QLatin1Char('>'));
    const int bis = zu < 0 ? maFuss.size() : zu;
    const int auf = maFuss.lastIndexOf(QLatin1Char('<'), bis - 1);
    if (auf <= 0 || bis == 0) return maFuss;
    const QString kopf = maFuss.left(auf);
    const QString rest = zu < 0 ? QString() : maFuss.mid(zu + 1);
    return kopf % platform::dateText(frist) % QLatin1Char(' ') % rest;
}

QString mahnName(int lfdNr001, const QDate& heute) {
    return QStringLiteral("MA_") % QString::number(lfdNr001) % QLatin1Char('_') % datumKurz(heute);
}

QString mahnDatei(const core::TDataModule01& dm, const QString& name) {
    return dm.paths.sRechDir + QStringLiteral("\\MAHN\\") + name + QStringLiteral(".pdf");
}

namespace {
// the customer's open invoices, as the letter lists them
db::Rows offeneRechnungen(db::Connection& c, int lfdNr001) {
    return c.select(QStringLiteral("SELECT LfdNr, ReJahr, ReNr, ReDat, ReBetrag, GesEingang, MahnKz, MahnDat1, MahnDat2, MahnDat3, "
                                   "ErstFaellig, NaechstFaellig FROM VAKO062 WHERE LfdNr_VAKO001=? AND ((ErlKz<>'J' AND ErlKz<>'S' AND ErlKz<>'M') "
                                   "OR ErlKz IS NULL) ORDER BY ReJahr, ReNr"),
                    {lfdNr001});
}
// The business database names its managing director above the register entry; the name is the
// company record's last additional line.
QString geschaeftsfuehrungZeile(const core::TDataModule01& dm, const db::Rows& f) {
    if (dm.DBName.compare(QLatin1String("VAKO_001"), Qt::CaseInsensitive) != 0) return {};
    const QString name = f.isEmpty() ? QString() : f.last().str(QStringLiteral("Name4")).trimmed();
    return name.isEmpty() ? QString() : QStringLiteral("Geschäftsführung: ") + name;
}

} // namespace

WriteResult ladeMahnung(core::TDataModule01& dm, int lfdNr001, const QDate& heute, bool wiederholung, MahnBrief& b, bool nurErsteStufe) {
    b = MahnBrief{};
    b.lfdNr001 = lfdNr001;
    b.datum = heute;
    b.wiederholung = wiederholung;
    try {
        db::Connection& c = dm.db();
        const db::Rows res = offeneRechnungen(c, lfdNr001);
        if (res.isEmpty()) return WriteResult::refused(QStringLiteral("Für den Kunden gibt es keine offenen Rechnungen."));
        // every row of the result has the same columns: looked up once
        const db::Row& r0 = res.first();
        const StufenSpalten sp(r0);
        const int iLfdNr = r0.indexOf(QStringLiteral("LfdNr")), iJahr = r0.indexOf(QStringLiteral("ReJahr")),
                  iNr = r0.indexOf(QStringLiteral("ReNr")), iReDat = r0.indexOf(QStringLiteral("ReDat")),
                  iErst = r0.indexOf(QStringLiteral("ErstFaellig")), iNaechst = r0.indexOf(QStringLiteral("NaechstFaellig")),
                  iBetrag = r0.indexOf(QStringLiteral("ReBetrag")), iEingang = r0.indexOf(QStringLiteral("GesEingang"));
        std::vector<int> stufeJe;
        stufeJe.reserve(std::size_t(res.size()));
        int hoechste = 0;
        for (const db::Row& r : res) {
            stufeJe.push_back(mahnStufeVon(r, sp));
            if (!nurErsteStufe || stufeJe.size() == 1) hoechste = std::max(hoechste, stufeJe.back());
        }
        b.stufe = std::min(hoechste + 1, 3);
        // every level's parameters in one read: the letter's own and those of the invoices it raises
        const std::array<MahnStufe, 4> stufen = BuchParameter(dm).mahnstufen();
        b.par = stufen[std::size_t(b.stufe)];
        b.frist = wiederholung ? r0.date(iNaechst) : mahnFrist(b.par, heute);
        b.fuss = mahnFussZeile(b.par.MaFuss.isEmpty() ? kMaFussStandard : b.par.MaFuss, b.frist);
        b.ident = QLatin1Char('M') % datumKurz(heute) % QLatin1Char('.') % QString::number(lfdNr001);
        b.dokumentName = mahnName(lfdNr001, heute);
        LaufVorrat vorrat;
        std::optional<db::Row> kd;
        const WriteResult k = ladeBriefkopf(dm, lfdNr001, heute, b.kopf, vorrat, &kd);
        if (!k.ok()) return k;
        for (const QString& w : b.kopf.warnungen)
            if (w == kFirmaNichtLesbar || w == kKundeNichtLesbar) b.fehler << w;
        b.geschaeftsfuehrung = geschaeftsfuehrungZeile(dm, *vorrat.firma);
        const QString kdNr = kd ? kd->str(QStringLiteral("KdNr")).trimmed() : QString();
        if (kd) b.kundeName1 = kd->str(QStringLiteral("Name1")).trimmed(), b.kundeName2 = kd->str(QStringLiteral("Name2")).trimmed();
        b.kundenId = !kdNr.isEmpty() && kdNr != QString::number(lfdNr001) ? kdNr + QStringLiteral("/") + QString::number(lfdNr001)
                                                                         : QString::number(lfdNr001);
        b.posten.reserve(res.size());
        for (qsizetype i = 0; i < res.size(); ++i) {
            const db::Row& r = res[i];
            MahnPosten p;
            p.lfdNr = r.toLongLong(iLfdNr);
            p.jahr = r.toInt(iJahr);
            p.nr = r.toInt(iNr);
            p.reDat = r.date(iReDat);
            p.erstFaellig = r.date(iErst);
            p.naechstFaellig = r.date(iNaechst);
            const int stufe = stufeJe[std::size_t(i)];
            // a repeat too raises what is due again; due today is not due yet, so a reprint the same day raises nothing
            p.anheben = stufe < 3 && mahnFaellig(p.naechstFaellig, heute);
            p.stufe = stufe + (p.anheben ? 1 : 0);
            const MahnStufe& rp = stufen[std::size_t(std::clamp(p.stufe, 1, 3))];
            if (p.anheben) p.neuFaellig = heute.addDays(rp.fristNeueFaelligkeit());
            p.reBetrag = r.decimal(iBetrag, 2);
            p.eingang = r.decimal(iEingang, 2);
            p.offen = (p.reBetrag - p.eingang).rounded(2);
            p.gebuehr = p.stufe >= 1 ? rp.MaGebuehr.rounded(2) : Decimal(0, 2);
            p.zinsSatz = p.stufe >= 1 ? rp.MaZins : Decimal(0, 2);
            const Verzugszins z = verzugszins(p.offen, p.zinsSatz, p.erstFaellig, heute);
            p.zins = z.betrag;
            p.summe = p.offen + p.gebuehr + p.zins;
            p.hinweis = p.stufe > 2 ? kGerichtHinweis : zinsErklaerung(z, rp.MaZins, p.offen);
            b.summe = b.summe + p.summe;
            b.gebuehren = b.gebuehren + p.gebuehr;
            b.zinsen = b.zinsen + p.zins;
            b.posten << std::move(p);
        }
    } catch (const db::DbError& e) {
        return WriteResult::failed(QStringLiteral("Die offenen Rechnungen können nicht gelesen werden:\r\n") + e.message());
    }
    return WriteResult::saved(lfdNr001);
}

Mahnlauf::Mahnlauf(core::TDataModule01& dm) : dm_(dm) {}

db::Rows Mahnlauf::auswahl(const QDate& von, const QDate& bis, bool wiederholung, const QDate& heute) const {
    db::Connection& c = dm_.db();
    QString sql = QStringLiteral("SELECT LfdNr, LfdNr_VAKO001, ReJahr, ReNr, ReDat, ReBetrag, ErlKz, MahnKz, GesEingang, ErstFaellig, "
                                 "NaechstFaellig FROM VAKO062 WHERE (ErlKz='N' OR ErlKz='' OR ErlKz IS NULL)");
    QVariantList binds;
    if (von.isValid()) sql += QStringLiteral(" AND ReDat>=?"), binds << von;
    if (bis.isValid()) sql += QStringLiteral(" AND ReDat<=?"), binds << bis;
    if (wiederholung) sql += QStringLiteral(" AND MahnDat1 IS NOT NULL");
    else sql += QStringLiteral(" AND (NaechstFaellig IS NULL OR NaechstFaellig<?)"), binds << heute;
    sql += QStringLiteral(" ORDER BY ReNr DESC");
    return c.select(sql, binds);
}

namespace {
const QString kTeil = QStringLiteral(".part");
// Beside a letter's ".part": the raises it records (invoice, level, date; one a line), written before its
// commit, so that a run finding the ".part" left over files it only when exactly these were committed.
const QString kAnhebungen = QStringLiteral(".anh");

// Whether the invoice as it is now is the one the letter printed: still open, at the level and with the next
// due date it was read at when the letter raises it, and the same amount, received and interest. Read under
// the row's lock.
bool wieGedruckt(const MahnPosten& p, const db::Row& jetzt, const QDate& datum) {
    const QString kz = jetzt.str(QStringLiteral("ErlKz")).trimmed().toUpper();
    if (kz != QStringLiteral("N") && !kz.isEmpty()) return false;
    if (p.anheben && accounting::mahnStufeVon(jetzt) != p.stufe - 1) return false;
    // the raise writes the next due date: one set meanwhile (a deferral saved in the payment window) is kept
    if (p.anheben && jetzt.date(QStringLiteral("NaechstFaellig")) != p.naechstFaellig) return false;
    const Decimal betrag = jetzt.decimal(jetzt.indexOf(QStringLiteral("ReBetrag")), 2);
    const Decimal eingang = jetzt.decimal(jetzt.indexOf(QStringLiteral("GesEingang")), 2);
    const Decimal offen = (betrag - eingang).rounded(2);
    return betrag == p.reBetrag && eingang == p.eingang && offen == p.offen &&
           verzugszins(offen, p.zinsSatz, jetzt.date(QStringLiteral("ErstFaellig")), datum).betrag == p.zins;
}

QByteArray anhebungen(const MahnBrief& b) {
    QByteArray out;
    for (const MahnPosten& p : b.posten)
        if (p.anheben) out += QByteArray::number(p.lfdNr) + ';' + QByteArray::number(p.stufe) + ';' + b.datum.toString(Qt::ISODate).toLatin1() + '\n';
    return out;
}
} // namespace

platform::OffenerOrdner Mahnlauf::ablage(bool anlegen) const {
    return platform::OffenerOrdner::oeffnen(dm_.paths.sRechDir, QStringLiteral("MAHN"), anlegen);
}

std::optional<bool> Mahnlauf::angehoben(const platform::OffenerOrdner& ordner, const QString& liste) const {
    QFile f;
    QByteArray inhalt;
    // what it raises is unknown: never filed (a list of raises is small; a larger file was planted)
    if (!ordner.lesen(liste, f) || !platform::ganzLesen(f, 1 << 20, ordner.pfad(liste), inhalt)) return false;
    struct Anhebung {
        qint64 lfdNr;
        int stufe;
        QDate tag;
    };
    QList<Anhebung> anh;
    QVariantList ids;
    for (const QByteArray& zeile : inhalt.split('\n')) {
        if (zeile.isEmpty()) continue;
        const QList<QByteArray> t = zeile.split(';');
        bool ok = t.size() == 3;
        const Anhebung a{ok ? t[0].toLongLong(&ok) : 0, ok ? t[1].toInt(&ok) : 0,
                         ok ? QDate::fromString(QString::fromLatin1(t[2]), Qt::ISODate) : QDate()};
        if (!ok || a.stufe < 1 || a.stufe > 3 || !a.tag.isValid()) return false;
        anh << a;
        ids << a.lfdNr;
    }
    if (anh.isEmpty()) return true;   // a letter that raises nothing has nothing to wait for
    QHash<qint64, db::Row> rechnungen;
    try {
        db::Conditions w(dm_.db().dialect());
        w.in(QStringLiteral("LfdNr"), ids);
        for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT LfdNr, MahnDat1, MahnDat2, MahnDat3 FROM VAKO062") + w.where(), w.binds()))
            rechnungen.insert(r.toLongLong(QStringLiteral("LfdNr")), r);
    } catch (const db::DbError&) {
        return std::nullopt;   // decided by a later run
    }
    return std::all_of(anh.cbegin(), anh.cend(), [&](const Anhebung& a) {
        const auto r = rechnungen.constFind(a.lfdNr);
        return r != rechnungen.cend() && r->date(QStringLiteral("MahnDat%1").arg(a.stufe)) == a.tag;
    });
}

int Mahnlauf::aufraeumen(const QDateTime& vor) {
    const platform::OffenerOrdner ordner = ablage();
    return core::resteRegeln(ordner, {QStringLiteral("MA_*.pdf.part"), QStringLiteral("MA_*.pdf.anh"), QStringLiteral(".MA_*")}, vor,
                             [&](const QString& datei) {
        if (datei.startsWith(QLatin1Char('.'))) return ordner.entfernen(datei);   // a temporary file of a write cut off
        if (datei.endsWith(kAnhebungen)) {
            // settled with its ".part"; alone, its letter was filed or removed
            if (ordner.art(datei.chopped(kAnhebungen.size()) + kTeil) != platform::OffenerOrdner::Art::Fehlt) return false;
            return ordner.entfernen(datei);
        }
        const QString kopie = datei.chopped(kTeil.size()), liste = kopie + kAnhebungen;
        // a younger list: a letter under way writes its ".part" anew
        const qint64 listeGeaendert = ordner.geaendertSeit(liste);
        if (listeGeaendert >= vor.toMSecsSinceEpoch()) return false;
        const std::optional<bool> ja = angehoben(ordner, liste);
        if (!ja) return false;
        // the letter's raises were committed: its copy is the one to file
        const bool erledigt = *ja ? ordner.verschieben(datei, ordner, kopie, true) : ordner.entfernen(datei);
        if (erledigt) ordner.entfernen(liste);
        return erledigt;
    });
}

WriteResult Mahnlauf::buchen(const MahnBrief& b) {
    // without letterhead or address the letter is no letter: nothing raised, nothing filed
    if (!b.fehler.isEmpty()) return WriteResult::refused(b.fehler.join(QStringLiteral("\r\n\r\n")));
    aufraeumen();
    // the copy and its ".part" lie in MAHN below the invoice folder, opened here: a folder swapped for a link
    // while the row locks are awaited receives nothing; never beside the program
    const platform::OffenerOrdner ordner = ablage(true);
    const QString datei = b.dokumentName + QStringLiteral(".pdf"), part = datei + kTeil, liste = datei + kAnhebungen;
    QString fehler = ordner.fehler();
    if (!ordner.ok() || !ordner.pruefe(part, &fehler) || !ordner.pruefe(datei, &fehler) || !ordner.pruefe(liste, &fehler))
        return WriteResult::failed(QStringLiteral("Die Mahnung kann nicht abgelegt werden; es wurde nichts gebucht.\r\n") + fehler);
    const report::Document doc = layoutMahnung(b);
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // Every invoice the letter lists is locked until the commit, in the order of its number, and
        // compared with what the letter printed: another workstation may have dunned, settled or paid it
        // since the letter was read.
        QVariantList ids;
        for (const MahnPosten& p : b.posten) ids << p.lfdNr;
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), ids);
        QHash<qint64, db::Row> jetzt;
        for (const db::Row& r : c.select(QStringLiteral("SELECT * FROM VAKO062") + w.where() + QStringLiteral(" ORDER BY LfdNr") +
                                              c.dialect().forUpdate(),
                                          w.binds()))
            jetzt.insert(r.toLongLong(QStringLiteral("LfdNr")), r);
        for (const MahnPosten& p : b.posten) {
            const auto re = jetzt.constFind(p.lfdNr);
            if (re == jetzt.cend() || !wieGedruckt(p, *re, b.datum))
                return WriteResult::refused(QStringLiteral("Die Rechnung %1%2 wurde inzwischen geändert; die Mahnung wird nicht gebucht.")
                                                .arg(p.jahr)
                                                .arg(p.nr));
        }
        // the caller as stored now, his staff row last: locked or deleted since he opened the window, he books nothing
        if (const WriteResult konto = core::kontoPruefen(dm_, QStringLiteral("Mahnwesen")); !konto.ok()) return konto;
        for (const MahnPosten& p : b.posten) {
            if (!p.anheben) continue;
            // level and date as the letter printed them; due again after the period of its own new level
            core::Record set{{QStringLiteral("MahnKz"), QString::number(p.stufe)},
                             {QStringLiteral("MahnDat%1").arg(p.stufe), b.datum},
                             {QStringLiteral("NaechstFaellig"), p.neuFaellig},
                             {QStringLiteral("AendKenn"), dm_.GlNKz},
                             {QStringLiteral("AendDat"), QDateTime::currentDateTime()}};
            core::updateWhere(c, QStringLiteral("VAKO062"), set, QStringLiteral(" WHERE LfdNr=?"), {p.lfdNr});
        }
        core::halt("mahnung.nachAnheben");
        // the copy is filed under its name only after the commit: no letter on file whose raises were lost
        const QByteArray pdf = report::pdfData(doc, &fehler);
        if (pdf.isEmpty() || !ordner.schreiben(liste, anhebungen(b), &fehler) || !ordner.schreiben(part, pdf, &fehler)) {
            ordner.entfernen(part);
            ordner.entfernen(liste);
            return WriteResult::failed(QStringLiteral("Schreib-Fehler: <Mah_0>\r\n\r\nFehler beim Buchen Mahnung.\r\n") + fehler);
        }
        core::halt("mahnung.nachPdf");
        try {
            tx.commit();
        } catch (...) {
            ordner.entfernen(part);
            ordner.entfernen(liste);
            throw;
        }
        core::halt("mahnung.nachCommit");
        // one rename replaces a repeat letter's earlier copy of the day: a copy is on file throughout, and a
        // letter stopped here leaves its ".part" for the next run to file
        if (!ordner.verschieben(part, ordner, datei, true, &fehler) && !ordner.schreiben(datei, pdf, &fehler))
            return WriteResult::failed(QStringLiteral("Die Mahnung ist gebucht, die Ablage-Datei \"%1\" konnte aber nicht geschrieben werden:\r\n%2")
                                           .arg(ordner.pfad(datei), fehler));
        ordner.entfernen(liste);   // left behind, a later run removes it
        return WriteResult::saved(b.lfdNr001);
    });
}

} // namespace accounting
