/*
 * Maps inspection kinds to a code, name and remark, reads two kinds of values from table VAKO058,
 * and lists picture files by base name. The three Plausi functions share one mapping, so the texts
 * of a kind come from the same branch. The database functions take the matching row with the
 * lowest LfdNr and answer a failed query with a box and the same 0 or empty text as when no row
 * matches.
 */
#include "core/a_ZFkt_SPP_Pruefart.h"

#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace core {

using platform::MessageService;

namespace {

// The pointers refer to string literals, which live as long as the program, so a copy owns
// nothing. The texts are read with fromUtf8 and must therefore be UTF-8.
struct Pruefart {
    const char* kz;
    const char* name;
    const char* bem;
};

// The order matters: at(0) needs a character, so the empty text is handled first, and "EA" and
// "RDS" are compared whole because their first letters alone would give BE and RK. Only capitals
// match, and further letters are ignored otherwise: "M" gives BM, but "BM" gives BK.
Pruefart pruefart(const QString& u_prfart) {
    if (u_prfart.isEmpty()) return {"", "KEINE Kontrollart", ""};
    if (u_prfart == QLatin1String("EA")) return {"EA", "Erstabnahme", "Erstabnahme"};
    if (u_prfart == QLatin1String("RDS")) return {"RDS", "Rot.dynam. Standsicherh.", "Überprüfung einmastige Geräte"};
    switch (u_prfart.at(0).unicode()) {
    case 'B': return {"BK", "Bedarfs-Kontrolle", "Bedarfs-Kontrolle"};
    case 'D': return {"RDS", "Rotationsdyn.Stands.", "Überprüfung einmastige Geräte"};
    case 'E': return {"BE", "Externer Befund", "Externe Befundmeldung"};
    case 'H': return {"HI", "Haupt-Untersuchung", "Haupt-Untersuchung"};
    case 'I': return {"BI", "Interner Befund", "Interne Befundmeldung"};
    case 'M': return {"BM", "BÜRGER-Meldung", "Bürgermeldung"};
    case 'O': return {"OK", "operative Kontrolle", "Operative Kontrolle"};
    case 'Q': return {"QU", "operative Kontrolle", "Operative Kontrolle"};
    case 'R': return {"RK", "Routine/Sichtkontrolle", "Sichtkontrolle"};
    case 'S': return {"SK", "Sonder-Kontrolle", "Sonder-Kontrolle"};
    case 'V': return {"VK", "Visuelle-Kontrolle", ""};
    case 'W': return {"WS", "Wirbelstrom-Kontrolle", "Überprüfung einmastige Geräte, Metall"};
    case 'Y': return {"HYG", "Hygiene-Kontrolle", "Hygienekontrolle"};
    default: return {"", "unbekannte Kontrollart", ""};
    }
}

// The pattern is anchored so that it must cover the whole name: "bild.*" does not find
// "altbild.jpg".
QRegularExpression wildcard(const QString& muster) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
                                  muster, QRegularExpression::UnanchoredWildcardConversion)),
                              QRegularExpression::CaseInsensitiveOption);
}

// The entries of `dir` a Windows search for `muster` visits, by name, at most `max`: matched without
// regard to case, and "name.*" also finds "name" without an extension.
QStringList gefunden(const QDir& dir, const QString& muster, int max) {
    const QRegularExpression re = wildcard(muster);
    const bool ohneEndung = muster.endsWith(QLatin1String(".*"));
    // Without its last two characters "bild.*" becomes "bild", which matches the name that has no
    // extension; used only when ohneEndung holds.
    const QRegularExpression reOhne = wildcard(muster.chopped(2));
    QStringList out;
    for (const QString& n : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (out.size() >= max) break;
        if (re.match(n).hasMatch() || (ohneEndung && reOhne.match(n).hasMatch())) out << n;
    }
    return out;
}

} // namespace

QString Plausi_PrfArtKZ(const QString& u_prfart) { return QString::fromUtf8(pruefart(u_prfart).kz); }
QString Plausi_PrfArt(const QString& u_prfart) { return QString::fromUtf8(pruefart(u_prfart).name); }
QString Plausi_PrfArtBem(const QString& u_prfart) { return QString::fromUtf8(pruefart(u_prfart).bem); }

int SQL_SonderAtrArt(TDataModule01& dm, int u_atrart) {
    try {
        const auto r = dm.db().first(
            QStringLiteral("SELECT Schutz FROM %1 WHERE (ArtLfdNr=?) ORDER BY LfdNr LIMIT 1").arg(spp::table(dm, QStringLiteral("VAKO058"))),
            {u_atrart});
        // A stored 0 cannot be told from a missing row by the return value.
        return r ? r->toInt(QStringLiteral("Schutz")) : 0;
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Fehler <Obj_05>:\r\n\r\nDie Abfrage \"Schutz\" einen Fehler"));
        return 0;
    }
}

QString SQL_VAKO058_Kurztext(TDataModule01& dm, const QString& u_sa, const QString& u_abk, int u_lfdnr, QString& u_artnr,
                             QString& u_text) {
    // Cleared before the query, so that no match leaves both empty. They must not be the same
    // strings as u_sa or u_abk, which are bound only afterwards.
    u_artnr.clear();
    u_text.clear();
    try {
        const db::Dialect& d = dm.db().dialect();
        const auto r = dm.db().first(QStringLiteral("SELECT Kurztext,ArtNr FROM %1 WHERE (%2) AND (%3) AND (ArtLfdNr=?)"
                                                    " ORDER BY LfdNr LIMIT 1")
                                         .arg(spp::table(dm, QStringLiteral("VAKO058")), d.equalsCI(QStringLiteral("SA")),
                                              d.equalsCI(QStringLiteral("Abk"))),
                                     {u_sa, u_abk, u_lfdnr});
        if (r) {
            u_text = r->str(QStringLiteral("Kurztext"));
            u_artnr = r->str(QStringLiteral("ArtNr"));
        }
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("Fehler <Obj_058>:\r\n\r\nDie Abfrage \"Kurztext\" einen Fehler"));
    }
    return u_text;
}

int Find_Picture(const QString& u_bildpfad, const QString& u_bildbez, QStringList& LiBild, QStringList& LiBildErst) {
    constexpr int kProMuster = 22;
    LiBild.clear();
    const QString pfad = platform::mapPath(u_bildpfad);
    const QDir dir(pfad);
    // An empty path is refused explicitly because QDir would take it as the current directory.
    if (pfad.isEmpty() || !dir.exists()) return 0;
    // For "bild" the first pattern finds "bild.jpg" and the second "bild_1.jpg", while "bild2.jpg"
    // fits neither. The limit of 22 applies to each pattern, so at most 44 names come back.
    for (const QString& muster : {u_bildbez + QStringLiteral(".*"), u_bildbez + QStringLiteral("_*.*")}) {
        for (const QString& name : gefunden(dir, muster, kProMuster)) {
            // The search also yields names without a dot, such as a folder "bild"; they are
            // dropped here but have already counted towards the 22.
            if (!name.contains(QLatin1Char('.'))) continue;
            LiBild << name;
            LiBildErst << QFileInfo(dir.filePath(name)).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
    }
    return int(LiBild.size());
}

} // namespace core
