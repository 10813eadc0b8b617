#pragma once
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <optional>

#include "core/Eingabe.h"
#include "core/a_univ_rout.h"
#include "platform/Decimal.h"

// What the two files of the booking form share: the texts of its questions and the reading of its fields.
namespace accounting::buchform {

inline const QString kVerwerfen = QStringLiteral("Sollen die Eingaben verworfen werden?");
inline const QString kKontoPflicht = QStringLiteral("ACHTUNG: \r\n\r\nDie Eingabe des Kontos ist zwingend erforderlich!");
inline const QString kTextPflicht = QStringLiteral("ACHTUNG: \r\n\r\nDie Eingabe eines Vorgangs-Textes ist zwingend erforderlich!");

inline QString datumText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// The typed date normalised ("050324" -> "05.03.2024"); invalid when it is none.
inline QDate datumAus(QLineEdit* e) {
    QString t = e->text().trimmed();
    if (t.isEmpty()) return {};
    bool ok = false;
    int start = 0, len = 0;
    if (!core::GesamtPlausiDatum(t, ok, start, len, false) || !ok) return {};
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (d.isValid()) e->setText(t);
    return d;
}

// A typed amount exactly as typed; none for blank text and for text that is no amount of cents.
inline std::optional<platform::Decimal> betragAus(const QString& text) { return core::betragEingabe({}, text).betrag; }

// An amount as the fields show it: two decimals, no thousands points.
inline QString betragText(const platform::Decimal& d) { return d.toGerman(2).remove(QLatin1Char('.')); }

inline void farbe(QLabel* l, const char* c) { l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(c))); }

} // namespace accounting::buchform
