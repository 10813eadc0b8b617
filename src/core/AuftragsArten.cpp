/*
 * Decides which order kinds objects may use, turns a kind's stored interval into schedule units,
 * and locks a kind's rows before its number is written elsewhere. standardAbstaende reads the
 * family from VAKO058 and passes its rows through standardAbstand. auftragsArtSperren selects from
 * the same family with the dialect's locking clause, and auftragsArtGeloescht supplies the text
 * for a writer that got false. The other functions build user messages or test the key's first
 * letter.
 */
#include "core/AuftragsArten.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"

namespace core {

QString keineAuftragsArtenHinweis() {
    return QStringLiteral("Es ist noch keine Auftrags-Art für Objekte angelegt.\n"
                          "Bitte legen Sie zuerst unter \"Stammdaten\" > \"Auftrags-Arten\" > \"Auftrags-Arten Verwalten\" "
                          "eine Auftrags-Art an, deren Atr-Schlüssel mit \"S\" beginnt (z. B. \"SPP-HU\").");
}

QString keineAuftragsArtText(bool andereArtenVorhanden) {
    return andereArtenVorhanden ? QStringLiteral("keine Auftrags-Art mit Schlüssel \"S...\" angelegt")
                                : QStringLiteral("keine Auftrags-Art angelegt");
}

bool objektAuftragsArt(const QString& artNr) { return artNr.startsWith(QLatin1Char('S'), Qt::CaseInsensitive); }

QString auftragsArtOhneSFrage(const QString& artNr) {
    return QStringLiteral("HINWEIS:\r\n\r\nDer Atr-Schlüssel \"") + artNr +
           QStringLiteral("\" beginnt nicht mit \"S\".\r\n"
                          "Aufträge und Objekte bieten nur Auftrags-Arten an, deren Atr-Schlüssel mit \"S\" beginnt "
                          "(z. B. \"SPP-HU\").\r\n\r\nSoll die Auftrags-Art trotzdem so gespeichert werden?");
}

std::optional<Abstand> standardAbstand(const QString& einheit, const QVariant& anzahl) {
    bool ok = false;
    // A null count leaves ok false, just as text that is no whole number does, so both end at the
    // return below.
    const int n = anzahl.isNull() ? 0 : anzahl.toString().trimmed().toInt(&ok);
    if (!ok || n < 1) return std::nullopt;
    const QString e = einheit.trimmed();
    // The unit comes back in the spelling listed here, not as stored: " MONAT " with 3 gives {"3",
    // "Monat"}. The whole word must match, so the plural "Tage" yields nothing; only years are
    // accepted in both forms.
    for (const char* u : {"Tag", "Woche", "Monat"})
        if (e.compare(QLatin1String(u), Qt::CaseInsensitive) == 0) return Abstand{QString::number(n), QString::fromLatin1(u)};
    if (e.compare(QLatin1String("Jahr"), Qt::CaseInsensitive) == 0 || e.compare(QLatin1String("Jahre"), Qt::CaseInsensitive) == 0)
        return Abstand{QString::number(12 * n), QStringLiteral("Monat")};
    return std::nullopt;
}

QHash<QString, Abstand> standardAbstaende(TDataModule01& dm) {
    QHash<QString, Abstand> out;
    db::Conditions w(dm.db().dialect());
    w.equalsCI(QStringLiteral("SA"), QStringLiteral("FI")).equalsCI(QStringLiteral("Abk"), QStringLiteral("AUFTRAGSART"));
    // by running number, so that of two rows with one key the first one counts
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT ArtNr, ArtLfdNr, Einheit, Anzahl1 FROM VAKO058") + w.where() +
                                               QStringLiteral(" ORDER BY LfdNr"),
                                           w.binds())) {
        const QString k = abstandSchluessel(r.str(QStringLiteral("ArtLfdNr")), r.str(QStringLiteral("ArtNr")));
        // Only rows with a usable interval enter `out`, so the row that counts is the first one
        // with such an interval: "KEINER" followed by 1 "Jahr" under one key gives 12 "Monat".
        if (out.contains(k)) continue;
        if (const std::optional<Abstand> a = standardAbstand(r.str(QStringLiteral("Einheit")), r.value(QStringLiteral("Anzahl1"))))
            out.insert(k, *a);
    }
    return out;
}

bool auftragsArtSperren(db::Connection& c, int artLfdNr) {
    // Zero or a negative number stands for no kind and is refused without a query.
    if (artLfdNr <= 0) return false;
    if (artLfdNr < 3) return true;   // the basic kinds, which no deletion takes
    db::Conditions w(c.dialect());
    w.equalsCI(QStringLiteral("SA"), QStringLiteral("FI"))
        .equalsCI(QStringLiteral("Abk"), QStringLiteral("AUFTRAGSART"))
        .equals(QStringLiteral("ArtLfdNr"), artLfdNr);
    // Any row found is enough. The fixed order by LfdNr makes two writers ask for a kind's rows in
    // the same sequence.
    return !c.select(QStringLiteral("SELECT LfdNr FROM VAKO058") + w.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                     w.binds())
                .isEmpty();
}

QString auftragsArtGeloescht(const QString& name, int artLfdNr) {
    return QStringLiteral("ACHTUNG\r\n\r\nDie Auftrags-Art \"") + name.trimmed() + QStringLiteral("\" (Art-Nr ") + QString::number(artLfdNr) +
           QStringLiteral(") wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\n"
                          "Es wird nichts gespeichert. Bitte wählen Sie die Auftrags-Art neu!");
}

} // namespace core
