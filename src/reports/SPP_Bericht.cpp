/*
 * Gathers what a playground inspection or single-finding report prints and turns it into a
 * laid-out document or PDF. A constructor takes the finding rows, or reads them with lesen(), and
 * einrichten() then derives the head, the picture index and the lookup tables from them, so the
 * rows have to be there first. dokument() builds the content on its first call and starts helper
 * threads that decode the photos while the layout runs. bildZeichnen() collects each photo at
 * painting time and waits if its decoding is not finished. nummerZiehen() and nummerZurueckgeben()
 * register and release the report's number in VAKO052.
 */
#include "reports/SPP_Bericht.h"
#include "core/Feldlaenge.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/Lesefehler.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/DateText.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "report/Output.h"
#include "reports/SPP_Bericht_Ablage.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <QPainter>
#include <QtMath>

namespace reports {

namespace {

const QString kFirmenFehler = QStringLiteral(
    "Stammdaten-Fehler\r\n\r\nDie erforderlichen Stammdaten können nicht gelesen werden <FSt_M_002>!");
const QString kSppFehler = QStringLiteral(
    "Objekt-Stammdaten-Fehler\r\n\r\nDie erforderlichen Spielplatz-Stammdaten können nicht gelesen werden <SPP_B_002>!");
const QString kLeseFehler = QStringLiteral("Die Zeilen des Berichts können nicht gelesen werden!");

// Applied both when a file is indexed and when it is looked up, so "S010_12.JPG" is found under
// "s010_12" whatever the case.
QString schluessel(const QString& s) { return s.toLower(); }

} // namespace

// A report name takes precedence over the letter, which counts only when the name is empty. ("",
// 'p') gives Bericht, while an unknown name together with 'P' gives Andere.
BerichtArt berichtArtAus(const QString& u_report, QChar u_vart) {
    if (u_report.compare(QLatin1String("Bericht"), Qt::CaseInsensitive) == 0) return BerichtArt::Bericht;
    if (u_report.compare(QLatin1String("EinzelBefund"), Qt::CaseInsensitive) == 0) return BerichtArt::EinzelBefund;
    const std::pair<const char*, BerichtArt> listen[] = {{"MaengelListe", BerichtArt::MaengelListe},
                                                         {"Buergermeldung", BerichtArt::Buergermeldung},
                                                         {"PflegeListe", BerichtArt::PflegeListe},
                                                         {"SonderPruefListe", BerichtArt::SonderPruefListe}};
    for (const auto& [name, art] : listen)
        if (u_report.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return art;
    // A name that matched nothing ends here, so the letter cannot turn it into one of the known
    // kinds.
    if (!u_report.isEmpty()) return BerichtArt::Andere;
    switch (u_vart.toUpper().unicode()) {
    case 'E': return BerichtArt::EinzelBefund;
    case 'P': return BerichtArt::Bericht;
    case 'M':
    case 'F': return BerichtArt::MaengelListe;
    case 'B': return BerichtArt::Buergermeldung;
    case 'X': return BerichtArt::PflegeListe;
    case 'S': return BerichtArt::SonderPruefListe;
    default: return BerichtArt::Andere;
    }
}

// ---- pictures ----

BildVerzeichnis::BildVerzeichnis(const QString& ordner, const QString& lokal) {
    // The order decides which picture wins: lesen() keeps the first entry of a key, so a file in
    // ordner hides one of the same name in lokal.
    lesen(ordner);
    lesen(lokal);
}

// Adds one folder to two indexes, one by the full stem and one by each part of the stem that ends
// before an underscore. Entries already present are kept, so folders read earlier take precedence,
// and within a folder the sorted file names decide.
void BildVerzeichnis::lesen(const QString& ordner) {
    // QDir takes an empty path as the current working directory, whose files would then be indexed
    // as pictures.
    if (ordner.isEmpty()) return;
    const QDir dir(ordner);
    const QStringList namen = dir.entryList(QDir::Files, QDir::Name);
    dateien_ += namen.size();
    for (const QString& n : namen) {
        const qsizetype punkt = n.lastIndexOf(QLatin1Char('.'));
        // Skips names without a dot and names whose only dot comes first, as neither leaves a stem
        // to index. They are still counted in dateien_.
        if (punkt <= 0) continue;
        const QString stamm = schluessel(n.left(punkt));
        const QString pfad = dir.filePath(n);
        if (!genau_.contains(stamm)) genau_.insert(stamm, pfad);
        // "S010_12_02": a suffix after any "_" of the name
        for (qsizetype i = stamm.indexOf(QLatin1Char('_')); i > 0; i = stamm.indexOf(QLatin1Char('_'), i + 1)) {
            // "s010_12_02" is entered under "s010" and under "s010_12", so a search for "S010_12"
            // finds the suffixed file. A stem that begins with an underscore gets no such entries,
            // because the loop ends at position 0.
            const QString vorn = stamm.left(i);
            if (!mitZusatz_.contains(vorn)) mitZusatz_.insert(vorn, pfad);
        }
    }
}

// The exact stem beats a suffixed one, and an unknown name gives an empty string. Since prefixes
// are cut at underscores, "S010_1" does not match "S010_12.jpg".
QString BildVerzeichnis::datei(const QString& name) const {
    if (name.isEmpty()) return {};
    const QString k = schluessel(name);
    const QString d = genau_.value(k);
    return d.isEmpty() ? mitZusatz_.value(k) : d;
}

BildVerzeichnis::BildVerzeichnis(const QStringList& ordner) {
    for (const QString& o : ordner) lesen(o);
}

// Lists the folders in order of precedence: first those of the given customers, the main store
// before the local one, then the fallback folders. The index keeps the first hit, so reordering
// these calls changes which picture is printed.
BildVerzeichnis berichtsBilder(const core::TDataModule01& dm, const QList<int>& kunden) {
    QStringList ordner;
    // Compares after mapping, so two spellings that map to the same path are scanned once. Empty
    // paths are dropped here, which the callers below rely on.
    const auto dazu = [&ordner](const QString& o) {
        const QString n = o.isEmpty() ? QString() : platform::mapPath(o);
        if (!n.isEmpty() && !ordner.contains(n)) ordner << n;
    };
    const QString& bilder = dm.paths.sTableDirPic;
    const QString& lokal = dm.paths.sTableDirPic_Lok;
    for (const int k : kunden) {
        dazu(core::bildOrdnerFuerKunde(dm, bilder, k));
        dazu(core::bildOrdnerFuerKunde(dm, lokal, k));
    }
    // stored before the rule: under the customer active then, or in the store itself
    const QStringList b = core::bildOrdnerSuche(dm, bilder, dm.GlLfdNr001), l = core::bildOrdnerSuche(dm, lokal, dm.GlLfdNr001);
    // Takes the two lists alternately. The shorter one yields an empty string past its end, and
    // dazu() ignores that.
    for (qsizetype i = 0; i < std::max(b.size(), l.size()); ++i) {
        dazu(b.value(i));
        dazu(l.value(i));
    }
    return BildVerzeichnis(ordner);
}

// Returns each positive object number once, in the order of first appearance. Rows without an
// object are left out.
QList<int> objekteDerZeilen(const db::Rows& rows, const QString& feld) {
    QList<int> l;
    for (const db::Row& r : rows)
        if (const int o = r.toInt(feld); o > 0 && !l.contains(o)) l << o;
    return l;
}

// Finds the distinct customers that own the given objects. Negative customer numbers are folded
// into 0, and a database error leaves the list with what was collected up to then.
QList<int> objektKunden(core::TDataModule01& dm, const QList<int>& objekte) {
    QList<int> kunden;
    if (objekte.isEmpty()) return kunden;
    try {
        db::Conditions w(dm.db().dialect());
        w.in(QStringLiteral("LfdNr"), objekte);
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO001 FROM ") +
                                                   core::kundenTabelle(dm, QStringLiteral("VAKO010")) + w.where(),
                                               w.binds()))
            if (const int k = std::max(r.toInt(QStringLiteral("LfdNr_VAKO001")), 0); !kunden.contains(k)) kunden << k;
    } catch (const db::DbError&) {
        // the folders of the active customer and the store are searched all the same
    }
    // DISTINCT promises no order. Sorting fixes the order of the folders and with it the picture
    // that wins when several folders hold the same name.
    std::sort(kunden.begin(), kunden.end());
    return kunden;
}

// Decodes a picture at no more than 200 pixels per inch of its box, or in full size when
// ungekuerzt is set. A file that cannot be opened or read gives a null image instead of an error.
QImage bildFuerBox(const QString& datei, const QSizeF& boxMm, bool ungekuerzt, const QStringList& ablagen) {
    // a picture that is a link or the open database (a hard link planted in the store, say) is never read
    QFile f;
    if (!core::bildOeffnen(ablagen, datei, f)) return {};
    QImageReader reader(&f);
    reader.setAutoTransform(true);
    QSize groesse = reader.size();
    // Without a size the limit below cannot be worked out, so such a file counts as having no
    // picture, even with ungekuerzt.
    if (!groesse.isValid()) return {};
    if (ungekuerzt) return reader.read();
    // A box of 50.8 x 25.4 mm is 2 x 1 inches and allows 400 x 200 pixels. A photo of 4000 x 2000
    // is then read as 400 x 200, and one of 300 x 150 stays as it is, since pictures are never
    // enlarged here.
    const QSize hoechstens(qCeil(boxMm.width() / 25.4 * 200), qCeil(boxMm.height() / 25.4 * 200));
    if (groesse.width() > hoechstens.width() || groesse.height() > hoechstens.height()) {
        groesse.scale(hoechstens, Qt::KeepAspectRatio);
        // Must be set before read(). The reader can then reduce the picture while decoding, as it
        // does for JPEG, instead of producing the full-size image first.
        reader.setScaledSize(groesse);
    }
    return reader.read();
}

QHash<QString, QImage> bilderFuerBox(const QStringList& dateien, const QSizeF& boxMm, bool ungekuerzt, const QStringList& ablagen) {
    // Uses the same helper threads as the preloading but returns only after the last file is
    // decoded.
    return BilderVorab(dateien, boxMm, ungekuerzt, ablagen).abholen();
}

// Starts decoding at once. The result and flag vectors get their full length before the first
// thread runs and are not resized afterwards, so every thread can write to its own slot. The
// threads hold "this", so the object has to stay at its address while they run.
BilderVorab::BilderVorab(QStringList dateien, const QSizeF& boxMm, bool ungekuerzt, QStringList ablagen)
    : dateien_(std::move(dateien)), ablagen_(std::move(ablagen)), box_(boxMm), ungekuerzt_(ungekuerzt), fertig_(size_t(dateien_.size())), da_(size_t(dateien_.size()), 0) {
    // Three files on eight cores start three threads, and an empty list starts none.
    const int n = std::min(QThread::idealThreadCount(), int(dateien_.size()));
    for (int t = 0; t < n; ++t)
        helfer_.emplace_back([this] {
            // The threads share one counter and each takes the next free index, so a large photo
            // holds up one thread while the others go on with the rest.
            for (int i = naechste_++; i < dateien_.size(); i = naechste_++) {
                QImage img = bildFuerBox(dateien_.at(i), box_, ungekuerzt_, ablagen_);
                {
                    // The lock covers only the handing over of the result. Decoding under it would
                    // make the threads wait for each other.
                    const std::lock_guard<std::mutex> lock(m_);
                    fertig_[size_t(i)] = std::move(img);
                    da_[size_t(i)] = 1;
                }
                // A waiting bild() wants one particular file, so all waiters are woken and each
                // checks its own flag.
                cv_.notify_all();
            }
        });
}

// Returns false only for a file that is not in this batch, and the caller then has to decode it
// itself. Otherwise it blocks until the file is done. A picture that could not be read still gives
// true, with a null image.
bool BilderVorab::bild(const QString& datei, QImage* out) {
    const qsizetype i = dateien_.indexOf(datei);
    if (i < 0) return false;
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return da_[size_t(i)] != 0; });
    *out = fertig_[size_t(i)];
    return true;
}

// Destroying a thread that is still joinable ends the program, and the helpers use members of this
// object. Nothing is cancelled, so the destructor waits until the remaining files are decoded.
BilderVorab::~BilderVorab() { warten(); }

void BilderVorab::warten() {
    for (std::thread& t : helfer_) t.join();
    // Emptying the list lets warten() run again, as it does when the destructor follows abholen().
    helfer_.clear();
}

QHash<QString, QImage> BilderVorab::abholen() {
    warten();
    QHash<QString, QImage> out;
    // No lock is needed once the threads have been joined. Unreadable files are included with a
    // null image.
    for (int i = 0; i < dateien_.size(); ++i) out.insert(dateien_.at(i), fertig_[size_t(i)]);
    return out;
}

// ---- texts ----

QString identOhneDollar(const QString& ident) {
    // Removes the "$" and the character after it, so "$A12" becomes "12". Anything of two
    // characters or fewer stays whole, as nothing would be left of it.
    if (ident.size() > 2 && ident.startsWith(QLatin1Char('$'))) return ident.mid(2);
    return ident;
}

// Only the first letter counts, in either case. A text with an unknown first letter is returned
// unchanged, so it still appears on the report.
QString kontrollart(const QString& befundArt) {
    if (befundArt.isEmpty()) return {};
    switch (befundArt.at(0).toUpper().unicode()) {
    case 'H': return QStringLiteral("Kontrollart: jährl. Haupt-Untersuchung");
    case 'Q': return QStringLiteral("Kontrollart: operative Kontrolle");
    case 'R': return QStringLiteral("Kontrollart: Sichtkontrolle");
    default: return befundArt;
    }
}

QString datumUndNummer(const QDate& pruefDatum, const QString& lfdNr) {
    return platform::dateText(pruefDatum).left(6) + QLatin1Char('/') + lfdNr;
}

QString weitereBefundeHinweis(int anzahl) {
    // The count includes the finding being printed: 1 means there is no other, 2 means one further
    // finding and so the singular, 3 or more the plural.
    if (anzahl < 2) return {};
    return anzahl == 2 ? QStringLiteral("-> Beachten Sie den weiteren Befund zum Objekt!")
                       : QStringLiteral("-> Beachten Sie die weiteren Befunde zum Objekt!");
}

// ---- the form ----

TFrmSPP_Bericht::TFrmSPP_Bericht(core::TDataModule01& dm, const QVariantMap& u_Query, QChar u_vart, const QString&,
                                 const QString& u_prf_dat_von, const QString& u_prf_dat_bis, const QString& u_atrnr,
                                 int u_objekt_nr, const QString& k_prfdatum, const QString& k_manr, const QString& k_status,
                                 BerichtArt art, const QDateTime& jetzt)
    : s_atrnr(u_atrnr), dm_(dm), vart_(u_vart.toUpper()), objektNr_(u_objekt_nr), art_(art), jetzt_(jetzt) {
    // Has to precede einrichten(), which takes the objects, the picture folders and the kind of
    // inspection from the rows.
    lesen(u_Query, u_prf_dat_von, u_prf_dat_bis);
    einrichten(k_prfdatum, k_manr, k_status);
}

TFrmSPP_Bericht::TFrmSPP_Bericht(core::TDataModule01& dm, db::Rows rows, QChar u_vart, const QString& u_atrnr, int u_objekt_nr,
                                 const QString& k_prfdatum, const QString& k_manr, const QString& k_status, BerichtArt art,
                                 const QDateTime& jetzt, const BildVerzeichnis* bilder)
    : s_atrnr(u_atrnr), dm_(dm), vart_(u_vart.toUpper()), objektNr_(u_objekt_nr), art_(art), jetzt_(jetzt),
      rows_(std::move(rows)) {
    einrichten(k_prfdatum, k_manr, k_status, bilder);
}

QString TFrmSPP_Bericht::titel() const { return QStringLiteral("Prüfbericht"); }

// Fills rows_ from the query handed over, or else from one built here. With a ready query the
// period and the object number do not restrict the rows.
void TFrmSPP_Bericht::lesen(const QVariantMap& abfrage, const QString& von, const QString& bis) {
    try {
        const QString sql = abfrage.value(QStringLiteral("sql")).toString();
        if (!sql.isEmpty()) {
            rows_ = dm_.db().select(sql, abfrage.value(QStringLiteral("binds")).toList());
            return;
        }
        // no list handed in: the tenant's findings in the period, of one playground and its objects when one is named
        const QString t010 = core::kundenTabelle(dm_, QStringLiteral("VAKO010"));
        const QString t020 = core::kundenTabelle(dm_, QStringLiteral("VAKO020"));
        db::Conditions w(dm_.db().dialect());
        w.equals(QStringLiteral("b.Mandant"), core::mandantNr(dm_));
        if (dm_.GlMandSys > 0 && dm_.GlLfdNr001 > 0) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm_.GlLfdNr001);
        // Takes the object itself and the objects that name it as their Gruppe.
        if (objektNr_ > 0) w.add(QStringLiteral("(o.LfdNr=? OR o.Gruppe=?)"), {objektNr_, objektNr_});
        w.isNull(QStringLiteral("b.LoeDat"));
        const QDate ab = platform::dateFromText(von), bis_ = platform::dateFromText(bis);
        // One given date is enough, and the open side is filled with a far limit: only a start of
        // 1 March 2024 selects up to 31 December 2099. With neither date valid there is no
        // restriction by day.
        if (ab.isValid() || bis_.isValid())
            w.days(QStringLiteral("b.Prf_Datum"), ab.isValid() ? ab : QDate(2000, 1, 1), bis_.isValid() ? bis_ : QDate(2099, 12, 31));
        // Keeps each group together with its object of ObjektArt 1 in front, then orders by
        // object, date and finding number.
        rows_ = dm_.db().select(QStringLiteral("SELECT b.* FROM ") + t020 + QStringLiteral(" b JOIN ") + t010 +
                                    QStringLiteral(" o ON o.LfdNr=b.LfdNr_VAKO010") + w.where() +
                                    QStringLiteral(" ORDER BY o.Gruppe, CASE WHEN o.ObjektArt=1 THEN 0 ELSE 1 END, o.LfdNr, b.Prf_Datum, b.LfdNr"),
                                w.binds());
    } catch (const db::DbError& e) {
        // Tells a failed read from a period without findings, since rows_ can be empty in both
        // cases.
        gelesen_ = false;
        core::zeigeLesefehler(e, kLeseFehler);
    }
}

void TFrmSPP_Bericht::einrichten(const QString& k_prfdatum, const QString& k_manr, const QString& k_status, const BildVerzeichnis* bilder) {
    // logo: ".png" through the data-file path, else ".jpg" or ".bmp" beside it
    for (const QString& endung : {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".bmp")}) {
        // The first existing file wins, so a PNG hides a JPG or BMP of the same tenant.
        const QString f = dm_.paths.tableFile(QStringLiteral("logo_") + dm_.GlMandant + endung);
        if (!f.isEmpty() && QFileInfo::exists(f)) {
            s_logoname = f;
            break;
        }
    }
    lies_KundenDaten();
    // Without an object number the name, number and address keep their initial values, and the
    // head lines below are composed from those.
    if (objektNr_ > 0) {
        lies_SPPDaten(objektNr_);
        objekt_AdrDaten(objektNr_);
    }
    // one scan of the picture folder for the report, or the run's
    bilder_ = bilder ? *bilder : berichtsBilder(dm_, objektKunden(dm_, objekteDerZeilen(rows_, QStringLiteral("LfdNr_VAKO010"))));

    kopf.pruefDatum = k_prfdatum;
    kopf.bewertung = k_status;
    // A blank number skips the lookup. Text that is not a number converts to 0, for which
    // lies_MADaten() uses FName.
    if (!k_manr.trimmed().isEmpty()) {
        spp_manr = k_manr.trimmed();
        lies_MADaten(spp_manr.toInt());
    }
    // The head takes copies, so each lookup has to run before its result is assigned here.
    kopf.pruefer = s_ma_name;
    lies_KopfDaten();
    kopf.titel3 = spp_name;
    kopf.platzNr = QStringLiteral("Spielplatz-Nr: ") + spp_identnr;
    kopf.strasse = spp_standort;
    kopf.ort = spp_ort;
    // For 5 March 2024 a single finding gets "240305.", left open until nummerZiehen() adds the
    // registered number, and the other kinds get "2403.05.001". The day comes from jetzt_, so both
    // places use the same date even when midnight passes.
    const QDate heute = jetzt_.date();
    // the inspection report's number is the day's; the single-finding report's comes from the register
    kopf.berichtNr = art_ == BerichtArt::EinzelBefund ? heute.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".")
                                                       : heute.toString(QStringLiteral("yyMM.dd")) + QStringLiteral(".001");
    nachschlagen();
}

void TFrmSPP_Bericht::lies_KundenDaten() {
    try {
        // With GlMandSys at 0 or below, the identity is the company record. Otherwise it is the
        // active customer as "LfdNr/KdNr", and a missing customer is printed as a text, not
        // reported as an error.
        if (dm_.GlMandSys <= 0) {
            const auto firma = dm_.db().first(QStringLiteral("SELECT Mandant FROM VAKO013 WHERE LfdNr=1"));
            if (!firma) {
                platform::MessageService::error(kFirmenFehler);
                return;
            }
            kopf.kundenIdent = firma->str(QStringLiteral("Mandant"));
            return;
        }
        const auto k = dm_.db().first(QStringLiteral("SELECT LfdNr, KdNr FROM VAKO001 WHERE LfdNr=?"), {dm_.GlLfdNr001});
        kopf.kundenIdent = k ? k->str(QStringLiteral("LfdNr")) + QLatin1Char('/') + k->str(QStringLiteral("KdNr"))
                             : QStringLiteral("Keine Kundendaten");
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, kFirmenFehler);
    }
}

// Sets a printable name in every case: FName for no number, the composed name for a known one, and
// "[MA.Nr7] " followed by FName when number 7 is missing or cannot be read.
void TFrmSPP_Bericht::lies_MADaten(int nr) {
    if (nr <= 0) {
        s_ma_name = dm_.FName;
        return;
    }
    std::optional<db::Row> m;
    try {
        m = dm_.db().first(QStringLiteral("SELECT Name1, Name2, Name3 FROM VAKO005 WHERE LfdNr=?"), {nr});
    } catch (const db::DbError&) {
    }
    if (!m) {
        s_ma_name = QStringLiteral("[MA.Nr") + QString::number(nr) + QStringLiteral("] ") + dm_.FName;
        return;
    }
    // The parts are joined in the order Name3, Name2, Name1, and an empty Name3 leaves no leading
    // blank.
    const QString titel = m->str(QStringLiteral("Name3")).trimmed();
    s_ma_name = (titel.isEmpty() ? QString() : titel + QLatin1Char(' ')) + m->str(QStringLiteral("Name2")).trimmed() +
                QLatin1Char(' ') + m->str(QStringLiteral("Name1")).trimmed();
}

void TFrmSPP_Bericht::lies_SPPDaten(int nr) {
    const db::Rows p = core::SQL_VAKO010_Einzel(dm_, nr);
    if (p.isEmpty()) {
        platform::MessageService::error(kSppFehler);
        return;
    }
    spp_lfdnr = p.first().str(QStringLiteral("LfdNr"));
    spp_identnr = identOhneDollar(p.first().str(QStringLiteral("ObjektIdNr")));
    // dateiName() cuts this prefix off again by its length, so both places have to use the same
    // text.
    spp_name = QStringLiteral("Spielplatz: ") + p.first().str(QStringLiteral("ObjektBezeichnung"));
}

// Composes lines such as "Weg 1 - Hof" and "12345 Ort / Teil", leaving out the separator when the
// addition is empty. A missing address is not reported.
void TFrmSPP_Bericht::objekt_AdrDaten(int nr) {
    const db::Rows a = core::SQL_VAKO012(dm_, nr);
    if (a.isEmpty()) return;
    const db::Row& r = a.first();
    spp_standort = r.str(QStringLiteral("Adr_Strasse"));
    if (!r.str(QStringLiteral("Adr_Zusatz")).isEmpty()) spp_standort += QStringLiteral(" - ") + r.str(QStringLiteral("Adr_Zusatz"));
    spp_ort = r.str(QStringLiteral("Adr_PLZ")) + QLatin1Char(' ') + r.str(QStringLiteral("Adr_Ort"));
    if (!r.str(QStringLiteral("Adr_OZusatz")).isEmpty()) spp_ort += QStringLiteral(" / ") + r.str(QStringLiteral("Adr_OZusatz"));
}

void TFrmSPP_Bericht::lies_KopfDaten() {
    // The first row stands for the whole report, so the order of the rows decides which kind of
    // inspection the title names.
    const QString befundArt = rows_.isEmpty() ? QString() : rows_.first().str(QStringLiteral("Befund_Art")).trimmed();
    if (art_ == BerichtArt::EinzelBefund) {
        kopf.titel1 = dm_.FName1;
        kopf.titel2 = dm_.GlMandSys <= 0 ? QStringLiteral("Befund Einzelobjekt ") : QStringLiteral("Mandant: ") + dm_.GlSuchName;
        kopf.titel4 = kontrollart(befundArt);
        return;
    }
    // the inspection report: customer, "Spielplatz-Prüfbericht" and the kind of inspection
    kopf.titel1 = dm_.GlKName1.trimmed().isEmpty() ? dm_.FName1 : dm_.GlKName1;
    if (dm_.GlMandSys <= 0) {
        kopf.titel2 = QStringLiteral("Spielplatz-Prüfbericht ");
        if (!befundArt.isEmpty()) {
            switch (befundArt.at(0).toUpper().unicode()) {
            case 'H': kopf.titel4 = kopf.titel2 + QStringLiteral("jährl. Haupt-Untersuchung"); break;
            case 'Q': kopf.titel4 = kopf.titel2 + QStringLiteral("Quartals-Untersuchung"); break;
            case 'R': kopf.titel4 = kopf.titel2 + QStringLiteral("Routinekontrolle"); break;
            default: break;
            }
        }
    } else {
        kopf.titel2 = dm_.GlKName2;
    }
    // Reached without a title when GlMandSys is above 0, when there are no findings, or when the
    // letter is none of H, Q and R.
    if (kopf.titel4.isEmpty()) kopf.titel4 = QStringLiteral("Spielplatz-Prüfbericht");
}

// Fetches the object data and the counts of findings for all objects of the rows in two queries,
// instead of asking again for each row. If the second query fails, the objects already read
// remain.
void TFrmSPP_Bericht::nachschlagen() {
    QList<int> objekte;
    for (const db::Row& r : rows_) {
        const int o = r.toInt(QStringLiteral("LfdNr_VAKO010"));
        if (o > 0 && !objekte.contains(o)) objekte << o;
    }
    if (objekte.isEmpty()) return;
    try {
        db::Connection& c = dm_.db();
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), objekte);
        for (const db::Row& o : c.select(QStringLiteral("SELECT LfdNr, ObjektArt, ObjektBezeichnung, ObjektIdNr FROM ") +
                                             core::kundenTabelle(dm_, QStringLiteral("VAKO010")) + w.where(),
                                         w.binds()))
            objekte_.insert(o.toInt(QStringLiteral("LfdNr")), o);
        anzahl_ = befundeJeObjektUndAuftrag(dm_, objekte);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, kLeseFehler);
    }
}

// Unreadable pictures are stored as null images too, so a bad file is tried once. The key is the
// path alone, so one hash should serve a single box size and quality.
QImage bildAusCache(QHash<QString, QImage>& decodiert, const QString& datei, const QSizeF& boxMm, bool ungekuerzt,
                    const QStringList& ablagen) {
    if (datei.isEmpty()) return {};
    auto it = decodiert.constFind(datei);
    if (it != decodiert.constEnd()) return *it;
    const QImage img = bildFuerBox(datei, boxMm, ungekuerzt, ablagen);
    decodiert.insert(datei, img);
    return img;
}

// Counts findings per object and order under keys such as "12|A7". A pair without findings has no
// entry. Database errors pass through to the caller.
QHash<QString, int> befundeJeObjektUndAuftrag(core::TDataModule01& dm, const QList<int>& objekte) {
    QHash<QString, int> anzahl;
    if (objekte.isEmpty()) return anzahl;
    db::Connection& c = dm.db();
    db::Conditions b(c.dialect());
    b.in(QStringLiteral("LfdNr_VAKO010"), objekte);
    // A deletion date before 2012 counts as not deleted: 31 December 2011 is still counted, 1
    // January 2012 is not.
    b.add(QStringLiteral("(LoeDat IS NULL OR LoeDat<?)"), {QDate(2012, 1, 1)});
    b.equals(QStringLiteral("Mandant"), core::mandantNr(dm));   // another tenant's findings are no further findings
    for (const db::Row& z : c.select(QStringLiteral("SELECT LfdNr_VAKO010, AtrNrS, COUNT(*) AS n FROM ") +
                                         core::kundenTabelle(dm, QStringLiteral("VAKO020")) + b.where() +
                                         QStringLiteral(" GROUP BY LfdNr_VAKO010, AtrNrS"),
                                     b.binds()))
        anzahl.insert(z.str(QStringLiteral("LfdNr_VAKO010")) + QLatin1Char('|') + z.str(QStringLiteral("AtrNrS")),
                      z.toInt(QStringLiteral("n")));
    return anzahl;
}

QImage TFrmSPP_Bericht::bild(const QString& datei, const QSizeF& boxMm) {
    // the first pages are painted while the photos of the later ones still decode
    QImage img;
    // Looks in the cache before asking the preloader, which may block. A file that was not
    // preloaded falls through and is decoded on the spot.
    if (vorab_ && !datei.isEmpty() && !decodiert_.contains(datei) && vorab_->bild(datei, &img)) {
        decodiert_.insert(datei, img);
        return img;
    }
    return bildAusCache(decodiert_, datei, boxMm, hoheBildqualitaet, core::bildAblagen(dm_));
}

// Drawn when the page is painted, not when it is laid out: by then the photos have decoded beside the layout.
// Kept in its aspect, centred in the box, as any picture of a report.
void TFrmSPP_Bericht::bildZeichnen(QPainter& p, const QRectF& boxMm, const QString& datei) {
    const QImage img = bild(datei, boxMm.size());
    if (img.isNull()) return;
    // The pixel size serves only as a ratio. In a box of 60 x 40 mm at (10, 20) a square picture
    // becomes 40 x 40 mm and is drawn from (20, 20), which centres it on (40, 40).
    QSizeF s = img.size();
    s.scale(boxMm.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(boxMm.center().x() - s.width() / 2, boxMm.center().y() - s.height() / 2, s.width(), s.height()), img);
}

QString TFrmSPP_Bericht::dateiName(const QDateTime& zeit) const {
    NamensTeile t;
    t.kennung = QStringLiteral("PB");
    t.mandant = dm_.GlMandant;
    t.platzNr = objektNr_ > 0 ? QString::number(objektNr_) : QString();
    t.auftrag = s_atrnr;
    t.listenArt = QLatin1Char('E');
    t.bezeichnung = spp_name.mid(QStringLiteral("Spielplatz: ").size());
    const QString n = berichtsName(t, zeit);
    // the single-finding report is named like the inspection report, with a code of its own
    return art_ == BerichtArt::EinzelBefund ? QStringLiteral("EB") + n.mid(2) : n;
}

// Inserts a row and uses its key as the report number: key 417 on 5 March 2024 gives "240305.417".
// On failure the number and the head stay as they were. Each call adds a row, and only the latest
// can be given back.
core::WriteResult TFrmSPP_Bericht::nummerZiehen(const QString& name) {
    core::Record rec{{QStringLiteral("Mandant"), core::mandantNr(dm_)},
                     {QStringLiteral("Gruppe"), objektNr_},
                     {QStringLiteral("TreeTitle"), core::ersteZeichen(name + QStringLiteral(".pdf"), 100)},
                     {QStringLiteral("LfdNr_VAKO001"), dm_.GlLfdNr001},
                     {QStringLiteral("LfdNr_VAKO010"), objektNr_},
                     {QStringLiteral("AtrNrS"), s_atrnr}};
    const core::WriteResult w = core::postRow(dm_, QStringLiteral("VAKO052"), rec, core::PostMode::Insert);
    if (!w.ok()) return w;
    // the number of this report's own row: another workstation may have registered one meanwhile
    i_lfdnr052 = int(w.key);
    kopf.berichtNr = jetzt_.date().toString(QStringLiteral("yyMMdd")) + QLatin1Char('.') + QString::number(i_lfdnr052);
    return w;
}

void TFrmSPP_Bericht::nummerZurueckgeben() {
    // Nothing was registered, or the number has already been given back. After a failed delete the
    // number is kept, so the call can be repeated.
    if (i_lfdnr052 <= 0) return;
    try {
        // the number is drawn again by the next report, as if this one had never been shown
        db::deleteAndReleaseIdentity(dm_.db(), db::Resolver(dm_.db()).table(QStringLiteral("VAKO052")), QStringLiteral("LfdNr"), i_lfdnr052);
        i_lfdnr052 = 0;
    } catch (const db::DbError& e) {
        core::WriteResult::failed(e);   // logged; the row stays as an unprinted report
    }
}

QStringList berichtsBildDateien(const db::Rows& rows, const BildVerzeichnis& bilder) {
    QStringList dateien;
    for (const db::Row& r : rows) {
        // PrfNr names the finding's picture when it is filled, otherwise LfdNr does. Object 12
        // with an empty PrfNr and LfdNr 345 looks for "S010_12" and "B020_345".
        const QString lfdnr = r.str(QStringLiteral("PrfNr")).isEmpty() ? r.str(QStringLiteral("LfdNr")) : r.str(QStringLiteral("PrfNr"));
        for (const QString& name : {QStringLiteral("S010_") + r.str(QStringLiteral("LfdNr_VAKO010")), QStringLiteral("B020_") + lfdnr}) {
            const QString d = bilder.datei(name);
            // Several findings of one object share its picture, which should be decoded once.
            if (!d.isEmpty() && !dateien.contains(d)) dateien << d;
        }
    }
    return dateien;
}

// The photos the report may print, decoded side by side while it is laid out: decoding camera JPEGs is most
// of a report's time, and each one is independent of the others and of the texts.
void TFrmSPP_Bericht::bilderVorladen() {
    if (vorab_) return;   // handed over by the run
    QStringList dateien = berichtsBildDateien(rows_, bilder_);
    // Pictures already in the cache need no second decoding, and bild() would not ask the
    // preloader for them.
    dateien.removeIf([this](const QString& d) { return decodiert_.contains(d); });
    // Preloaded photos are sized for kBildBox, whatever box bild() is later called with.
    if (!dateien.isEmpty()) vorab_ = std::make_unique<BilderVorab>(dateien, kBildBox, hoheBildqualitaet, core::bildAblagen(dm_));
}

report::Document TFrmSPP_Bericht::dokument() {
    // The content is built once per form. Later calls lay out the same report_ again, so a change
    // to the rows or the head after the first call triggers no new build.
    if (!aufgebaut_) {
        aufbauen();
        bilderVorladen();
        aufgebaut_ = true;
    }
    // Reset before every layout, so that a repeated one starts from the same state as the first.
    letztesBildO_.clear();
    letztesBildB_.clear();
    report_.setLosslessPictures(hoheBildqualitaet);
    return report::layout(report_);
}

bool TFrmSPP_Bericht::pdfSchreiben(const platform::DateiImOrdner& ziel, QString* fehler) {
    // Goes through dokument(), so the content is built here if that has not happened yet.
    return report::writePdf(dokument(), ziel, fehler);
}

} // namespace reports
