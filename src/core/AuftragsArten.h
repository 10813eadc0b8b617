#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Connection; }

// What the lists of order kinds for objects (code list family "AUFTRAGSART", keys beginning with "S")
// need beyond the pick list: the hint while there is none, and each kind's standard interval.
namespace core {

struct TDataModule01;

// Shown where such a list stays empty (a new database has no kind): where to make one and how to key it.
QString keineAuftragsArtenHinweis();
// The empty box's own text: no kind at all, or kinds whose keys do not begin with "S".
QString keineAuftragsArtText(bool andereArtenVorhanden);
// Whether a kind of that key is offered for objects and orders (its key begins with "S", any case).
bool objektAuftragsArt(const QString& artNr);
// Said before an order kind is saved with a key that these lists leave out.
QString auftragsArtOhneSFrage(const QString& artNr);

// A kind's standard interval (code list `Anzahl1`, `Einheit`) in the units a schedule entry takes:
// "Tag", "Woche", "Monat" as they are, years as months (2 "Jahre" -> 24 "Monat"). Nothing for
// "KEINER", an unknown unit or a count below 1.
struct Abstand {
    QString abstand, einheit;
};
std::optional<Abstand> standardAbstand(const QString& einheit, const QVariant& anzahl);

// The standard intervals of the order kinds that have one, by `abstandSchluessel`. Throws db::DbError.
QHash<QString, Abstand> standardAbstaende(TDataModule01& dm);
inline QString abstandSchluessel(const QString& artLfdNr, const QString& artNr) {
    return artLfdNr.trimmed() + QLatin1Char('|') + artNr;
}

// Whatever stores an order kind's number (an inspection schedule entry's PruefLfdNr) takes the kind's rows
// first, inside its transaction, and writes only while the kind is there: a deletion on another workstation
// either came first (the kind is gone, the writer refuses) or waits and then finds the row it must not leave
// behind. The rows of the code list (family "AUFTRAGSART") with that ArtLfdNr, locked; false when there is
// none. The basic kinds 1 and 2 are never deleted: true for them without a lock. Throws db::DbError.
bool auftragsArtSperren(db::Connection& c, int artLfdNr);
// The refusal of a writer whose order kind was deleted meanwhile.
QString auftragsArtGeloescht(const QString& name, int artLfdNr);

} // namespace core
