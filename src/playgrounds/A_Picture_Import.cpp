/*
 * Takes one picture file over into the picture folder, with an optional second copy in full size,
 * and holds the rules around this that need no window. Verarbeitung turns the dialog's arguments
 * into a BildKopie and makes the target folders; Kopieren_Bild then reads the source once, checks
 * both targets, writes the copies and may delete the source at the end. With a name stem the
 * picture gets a name that is still free; without one it replaces the file of its name. Failures
 * are shown here as messages, and the caller only sees false or an empty name.
 */
#include "playgrounds/A_Picture_Import.h"

#include "core/AnzeigeText.h"
#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/a_univ_rout.h"
#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

namespace playgrounds {

using platform::MessageService;

const QString kPictureImportWindow = QStringLiteral("TFrm_A_Picture_Import");
const QString kLokalFehler = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nDas gewünschte Bild konnte nicht LOKAL kopiert werden.\r\nDie Übernahme wurde nicht durchgeführt");
const QString kKopierFehler = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nDas gewünschte Bild konnte nicht kopiert werden.\r\nDie Übernahme wurde nicht durchgeführt");
const QString kQuelleOffen = QStringLiteral(
    "ACHTUNG ACHTUNG:\r\n\r\nDas Quell-Bild kann nicht gelöscht werden. U.U. ist es noch GEÖFFNET.\r\nBitte schliessen Sie in "
    "diesem Fall das Bild!");
const QString kQuelleNichtGeloescht = QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nDas Quell-Bild konnte NICHT gelöscht werden!");

namespace {
// Each failed try shows kQuelleOffen, so a source that stays locked brings that message five times
// and then kQuelleNichtGeloescht once.
constexpr int kLoeschVersuche = 5;
// Handed to the scaler for width and height alike, and only when GlVPN is set.
constexpr int kHostedKante = 1024;

// The photo program counts as running for the rest of the run once it was started from here.
bool fotoProgrammGestartet = false;

// False for a folder as well as for a missing path, since isFile accepts neither.
bool istDatei(const QString& pfad) { return QFileInfo(platform::mapPath(pfad)).isFile(); }

// The path is mapped once, so `entferne` and QFile::remove get the same native path. Kopieren_Bild
// ignores the result: by then the picture is stored, and a source that remains does not undo that.
bool quelleLoeschen(const BildKopie& k) {
    const QString nativ = platform::mapPath(k.quelle);
    for (int versuch = 1; versuch <= kLoeschVersuche; ++versuch) {
        if (k.entferne ? k.entferne(nativ) : QFile::remove(nativ)) return true;
        MessageService::error(kQuelleOffen);
    }
    MessageService::error(kQuelleNichtGeloescht);
    return false;
}
} // namespace

// Names and values are two parallel lists matched by position, and bildImportAufruf reads the
// values by index alone. A new argument therefore has to be added at the same place in both lists
// and read there under the same index.
core::WindowCall bildImportCall(const BildImportAufruf& a) {
    return core::WindowCall{kPictureImportWindow, QStringLiteral("Bild-Import"),
                            {"u_impart", "u_vart", "u_quellpfad", "u_zielpfad", "u_ZielPFad2", "u_TTitel", "u_zielname",
                             "u_quelltab", "u_quellNr", "u_lfdnr010", "u_delete", "u_stamm"},
                            {QString(a.u_impart), QString(a.u_vart), a.u_quellpfad, a.u_zielpfad, a.u_ZielPFad2, a.u_TTitel,
                             a.u_zielname, a.u_quelltab, a.u_quellNr, a.u_lfdnr010, a.u_delete, a.u_stamm}};
}

// Shorter lists are allowed: QVariantList::value gives an invalid QVariant past the end, which
// turns into an empty text, and for the two letters into their defaults.
BildImportAufruf bildImportAufruf(const QVariantList& args) {
    // Only the first character counts; an empty or absent argument gives `sonst`.
    const auto zeichen = [&](int i, QChar sonst) {
        const QString t = args.value(i).toString();
        return t.isEmpty() ? sonst : t.at(0);
    };
    BildImportAufruf a;
    a.u_impart = zeichen(0, QLatin1Char('D'));
    a.u_vart = zeichen(1, QLatin1Char('K'));
    a.u_quellpfad = args.value(2).toString();
    a.u_zielpfad = args.value(3).toString();
    a.u_ZielPFad2 = args.value(4).toString();
    a.u_TTitel = args.value(5).toString();
    a.u_zielname = args.value(6).toString();
    a.u_quelltab = args.value(7).toString();
    a.u_quellNr = args.value(8).toString();
    a.u_lfdnr010 = args.value(9).toString();
    // The size is checked because an absent value would convert to false, while the default is
    // true: a list of ten arguments ends at index 9 and so allows the deletion.
    a.u_delete = args.size() > 10 ? args.value(10).toBool() : true;
    a.u_stamm = args.value(11).toString();
    return a;
}

void ergaenzeZielOrdner(const core::TDataModule01& dm, BildImportAufruf& a) {
    if (a.u_zielpfad.isEmpty()) a.u_zielpfad = dm.paths.sTableDirPic;
    // Should the local picture folder be empty too, u_ZielPFad2 stays empty and Kopieren_Bild
    // leaves the local copy out.
    if (a.u_ZielPFad2.isEmpty()) a.u_ZielPFad2 = dm.paths.sTableDirPic_Lok;
}

QString standardOrdner(const core::TDataModule01& dm, const BildImportAufruf& a) {
    QString ordner;
    if (a.kamera()) ordner = core::programIni(dm, "Directories", "Table_PicKamera");
    // Reached with an empty `ordner` in two cases: outside camera mode, where nothing was looked
    // up yet, and in camera mode without a Table_PicKamera entry.
    if (ordner.isEmpty()) ordner = core::programIni(dm, "Directories", "Table_PicImp");
    return ordner.isEmpty() ? a.u_quellpfad : ordner;
}

QString einzigesKameraBild(const QString& ordner) {
    QString name;
    // CountFiles also hands back a file name. It is used only at a count of exactly 1, because
    // among several pictures the user has to choose.
    if (core::CountFiles(bildPfad(ordner, QString()), QStringLiteral("*.jpg"), name) != 1) return {};
    return bildPfad(ordner, name);
}

bool starteFotoProgramm(const core::TDataModule01& dm, const std::function<bool(const QString&)>& oeffnen) {
    const QString name = core::programIni(dm, "EXTPROG", "Foto_ProgName");
    const QString ordner = core::programIni(dm, "EXTPROG", "Foto_ProgPfad");
    if (name.isEmpty() || ordner.isEmpty() || fotoProgrammGestartet) return false;
    // Set before the file is looked for, so a program missing on disk is not tried again in this
    // run. With a key still empty the line above returns first, and a later call may yet start the
    // program.
    fotoProgrammGestartet = true;
    const QString programm = bildPfad(ordner, name);
    if (!istDatei(programm)) return false;
    const QString nativ = platform::mapPath(programm);
    return oeffnen ? oeffnen(nativ) : platform::openWithAssociatedProgram(nativ);
}

QString neuerStandardFrage(const QString& ordner, const QString& standard) {
    return QStringLiteral("FRAGE zur Bildquelle:\r\n\r\nDer aktuell gewählte Bild-Quell-Pfad \r\n> ") + core::anzeigePfad(ordner) + QStringLiteral(" <") +
           QStringLiteral("weicht vom Standardpfad ") + QStringLiteral("\r\n") + QStringLiteral("> ") + core::anzeigePfad(standard) + QStringLiteral(" < ab.") +
           QStringLiteral("\r\n") + QStringLiteral("Soll der aktuell gewählte Pfad als neuer Standard-Pfad übernommen werden?");
}

bool setzeStandardOrdner(const core::TDataModule01& dm, BildImportAufruf& a, const QString& ordner, QString* fehler) {
    // The configuration is written first and `a` changed only after that worked, so a refused
    // folder leaves both at the old value.
    if (!core::WriteIniItem(dm.paths.sIniFileName, QStringLiteral("Directories"), QStringLiteral("Table_PicImp"), ordner, fehler)) return false;
    a.u_quellpfad = ordner;
    return true;
}

QString bildGehoertZu(const QString& tabelle) {
    static const QList<std::pair<QString, QString>> arten = {{QStringLiteral("VAKO010"), QStringLiteral("Objekt")},
                                                             {QStringLiteral("VAKO020"), QStringLiteral("Befund")},
                                                             {QStringLiteral("VAKO030"), QStringLiteral("Katalog-Objekt")},
                                                             {QStringLiteral("VAKO041"), QStringLiteral("Erledigung")}};
    for (const auto& [t, art] : arten)
        if (tabelle.compare(t, Qt::CaseInsensitive) == 0) return QStringLiteral("Bild zu: ") + art;
    return {};
}

QString bildSatzNummer(const QString& nummer) {
    // A blank number gives an empty text, so the label never shows a bare "Nr. "; " 17 " becomes
    // "Nr. 17".
    return nummer.trimmed().isEmpty() ? QString() : QStringLiteral("Nr. ") + nummer.trimmed();
}

QString lesefehlerText(const QString& ordner, const QString& name) {
    return QStringLiteral("FEHLER  <PIC_R_001>\r\n\r\nDas angeforderte Bild: >") + name + QStringLiteral("< im Verzeichnis") +
           QStringLiteral("\r\n") + QStringLiteral(">") + core::anzeigePfad(ordner) + QStringLiteral("< kann nicht gelesen werden!");
}

QString zielMitEndung(const QString& zielname, const QString& quellname) {
    // A dot anywhere in the target name counts as an extension and leaves the name as it is.
    if (zielname.contains(QLatin1Char('.'))) return zielname;
    // suffix() is the part after the last dot with its case kept: "a.b.JPG" gives "JPG". A source
    // without one leaves the target name without one too.
    const QString ext = QFileInfo(quellname).suffix();
    return ext.isEmpty() ? zielname : zielname + QLatin1Char('.') + ext;
}

QString quelleLoeschenFrage(const QString& zielname) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nDas Bild wurde mit dem Namen") + QLatin1Char('"') + zielname + QLatin1Char('"') +
           QStringLiteral(" KOPIERT.") + QStringLiteral("\r\n\r\n") + QStringLiteral("Soll das Originalbild gelöscht werden?");
}

namespace {
// The copy goes through the opened picture folder (replacing a file of the name in one rename), so a
// customer folder swapped for a link meanwhile receives nothing.
bool inBildOrdner(const platform::OffenerOrdner& ordner, const std::optional<QByteArray>& bild, const QString& name) {
    // The order matters: *bild may only be read once `bild` is known to hold a value.
    return ordner.ok() && bild && ordner.schreiben(name, *bild);
}

// The next free number of the record's pictures in the held folder, above the highest there.
QString naechsteFreieNummer(const platform::OffenerOrdner& ordner, const QString& stamm, const QString& belegt) {
    // For the stem "S010_17" this matches "S010_17.jpg" and "s010_17_03.JPG", but not
    // "S010_170_01.jpg", as only a number part or an ending may follow the stem. escape() keeps
    // special characters of the stem literal.
    const QRegularExpression weitere(QStringLiteral("^") + QRegularExpression::escape(stamm) + QStringLiteral("(?:_(\\d+))?(?:\\..*)?$"),
                                     QRegularExpression::CaseInsensitiveOption);
    int hoechste = 0;
    for (const QString& n : ordner.eintraege())
        if (const auto m = weitere.match(n); m.hasMatch()) hoechste = std::max(hoechste, m.captured(1).toInt());
    const QString endung = belegt.contains(QLatin1Char('.')) ? QLatin1Char('.') + QFileInfo(belegt).suffix() : QString();
    // At least two digits, padded with zero: a highest number of 3 gives "_04", 99 gives "_100".
    // The ending is that of the name that was taken.
    return stamm + QLatin1Char('_') + QStringLiteral("%1").arg(hoechste + 1, 2, 10, QLatin1Char('0')) + endung;
}

// A new picture takes its name in the picture folder when its file is made there; the name taken.
QString neuInBildOrdner(const platform::OffenerOrdner& ordner, const std::optional<QByteArray>& bild, const BildKopie& k) {
    if (!ordner.ok() || !bild) return {};
    // The first function writes the bytes and reports a short write as failure; the second
    // supplies another name when the one tried is taken.
    return ordner.schreibenNeu(
        k.ziel, [&](QFile& f) { return f.write(*bild) == bild->size(); },
        [&](const QString& belegt) { return naechsteFreieNummer(ordner, k.stamm, belegt); });
}

// The reduced copy for hosted mode, made aside from the bytes read, so no file of the source folder is
// touched; the bytes themselves otherwise. False when the picture cannot be read.
bool reduziert(const core::TDataModule01& dm, const BildKopie& k, const std::optional<QByteArray>& bild, std::optional<QByteArray>& kopie) {
    // The full bytes are the starting value, so each early return and a scaler that leaves no
    // readable file pass the picture on unreduced.
    kopie = bild;
    std::optional<QTemporaryDir> zwischen;
    // The temporary folder is made only when the first two tests let it through. A missing `bild`
    // also returns true here; the writing functions turn it down later.
    if (!dm.GlVPN || !bild || !zwischen.emplace().isValid()) return true;
    // the scaler goes by the name's ending, so the source copy keeps it
    const QString gelesen = QDir(zwischen->path()).filePath(QStringLiteral("q_") + QFileInfo(k.quelle).fileName());
    const QString klein = QDir(zwischen->path()).filePath(k.ziel);
    // Declared after `zwischen`, so both files are closed before the temporary folder is removed.
    QFile q(gelesen), r(klein);
    try {
        if (q.open(QIODevice::WriteOnly) && q.write(*bild) == bild->size() && q.flush()) {
            // Closed before the scaler opens the file by its path, so that it finds all the bytes
            // there.
            q.close();
            core::BildgroesseAendernJPGExt(gelesen, klein, kHostedKante, kHostedKante);
            if (r.open(QIODevice::ReadOnly)) kopie = r.readAll();
        }
    } catch (const core::PictureError&) {
        return false;
    }
    return true;
}
} // namespace

bool Kopieren_Bild(const core::TDataModule01& dm, const BildKopie& k, QString* geschrieben) {
    // read once, as checked: every copy below is made of these bytes, whatever the name leads to meanwhile
    std::optional<QByteArray> bild;
    {
        // The block closes `datei` before the source is deleted further down; Windows may refuse
        // to remove a file that is still open.
        QFile datei;
        QString nein;
        QByteArray gelesen;
        if (platform::oeffneGewaehlteDatei(k.quelle, datei, &nein)) {
            if (!platform::ganzLesen(datei, platform::kGroessteDatei, k.quelle, gelesen, &nein)) {
                MessageService::error(nein);
                return false;
            }
            bild = std::move(gelesen);
        } else if (!nein.isEmpty()) {
            MessageService::error(nein);
            return false;
        }
    }
    // the copies replace files of the picture folders only
    if (!k.zielOrdner2.isEmpty())
        if (const platform::DateiImOrdner z = platform::dateiImOrdner(k.zielOrdner2, k.ziel); !z.ok()) {
            MessageService::error(kLokalFehler + QStringLiteral("\r\n\r\n") + z.fehler);
            return false;
        }
    if (const platform::DateiImOrdner z = platform::dateiImOrdner(k.zielOrdner, k.ziel); !z.ok()) {
        MessageService::error(kKopierFehler + QStringLiteral("\r\n\r\n") + z.fehler);
        return false;
    }
    std::optional<QByteArray> kopie;
    const bool lesbar = reduziert(dm, k, bild, kopie);
    QString name = k.ziel;
    if (!k.stamm.isEmpty()) {
        // a new picture: its name is taken in the picture folder first, the local copy follows it
        const platform::OffenerOrdner ablage = core::bildOrdnerOeffnen(dm, k.zielOrdner);
        name = lesbar ? neuInBildOrdner(ablage, kopie, k) : QString();
        if (name.isEmpty()) {
            MessageService::error(kKopierFehler);
            return false;
        }
        // The local folder gets `bild`, the full bytes, and not `kopie`, which may be reduced. The
        // name is the one just taken, so both folders use the same.
        if (!k.zielOrdner2.isEmpty() && !inBildOrdner(core::bildOrdnerOeffnen(dm, k.zielOrdner2), bild, name)) {
            ablage.entfernen(name);   // made just now: the message says nothing was taken over
            MessageService::error(kLokalFehler);
            return false;
        }
    } else {
        bool lokalNeu = false;
        if (!k.zielOrdner2.isEmpty()) {
            const platform::OffenerOrdner lokal = core::bildOrdnerOeffnen(dm, k.zielOrdner2);
            // Asked before writing, because afterwards the file exists in either case. Only a file
            // that was missing before may be removed if the main copy fails; one that was replaced
            // must not vanish from the local folder.
            lokalNeu = lokal.art(k.ziel) == platform::OffenerOrdner::Art::Fehlt;
            if (!inBildOrdner(lokal, bild, k.ziel)) {
                MessageService::error(kLokalFehler);
                return false;
            }
        }
        if (!lesbar || !inBildOrdner(core::bildOrdnerOeffnen(dm, k.zielOrdner), kopie, k.ziel)) {
            if (lokalNeu) core::bildEntfernen(dm, k.zielOrdner2, k.ziel);
            MessageService::error(kKopierFehler);
            return false;
        }
    }
    // May differ from k.ziel when a stem is set, so callers have to store this name.
    if (geschrieben) *geschrieben = name;

    if (!k.loeschenErlaubt || dm.GlZugriff == 99) return true;
    // Camera pictures skip the question through the order of the test. The result stays true
    // whatever becomes of the source.
    if (k.kamera || MessageService::confirmDestructive(quelleLoeschenFrage(name))) quelleLoeschen(k);
    return true;
}

QString Verarbeitung(const core::TDataModule01& dm, const BildImportAufruf& a, const QString& quellOrdner,
                     const QString& quellName) {
    BildKopie k;
    k.quelle = bildPfad(quellOrdner, quellName);
    k.zielOrdner = a.u_zielpfad;
    k.zielOrdner2 = a.u_ZielPFad2;
    // With a stem this is only the first name tried; without one it is the final name.
    k.ziel = zielMitEndung(a.u_zielname, quellName);
    k.loeschenErlaubt = a.u_delete;
    k.kamera = a.kamera();
    k.stamm = a.u_stamm;
    // The folders are made first because Kopieren_Bild checks its targets before it writes.
    QDir().mkpath(platform::mapPath(k.zielOrdner));
    if (!k.zielOrdner2.isEmpty()) QDir().mkpath(platform::mapPath(k.zielOrdner2));
    QString geschrieben;
    return Kopieren_Bild(dm, k, &geschrieben) ? geschrieben : QString();
}

} // namespace playgrounds
