/*
 * Checks the rule for a bare file name, one without a folder part: dateiNameFehler answers an
 * empty string for a usable name and otherwise a German reason, and dateiNameAbgelehnt builds the
 * refusal shown for a bad one from the name, its source and the reason.
 */
#include "platform/DateiName.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DateiName, PlainNamesPassAndEverythingThatLeavesTheFolderIsRefused) {
    // Three dots pass although one and two are refused as folders, and the length limit counts
    // UTF-8 bytes, not characters.
    const struct {
        QString name;
        const char* grund;   // part of the reason, "" for a plain name
    } faelle[] = {
        {"E4_1001_2412141030.XML", ""},
        {"2024000000_240101_1000.pdf", ""},
        {"AL.17.202403051407.pdf", ""},
        {"...", ""},
        {"Prüfliste ä.pdf", ""},
        {QString(255, QLatin1Char('a')), ""},
        {"", "leer"},
        {".", "Ordner"},
        {"..", "Ordner"},
        {"../x.pdf", "Trennzeichen"},
        {"E4_../../../x_2412141030.XML", "Trennzeichen"},
        {"/etc/passwd", "Trennzeichen"},
        {"..\\..\\x.pdf", "Trennzeichen"},
        {"a\rb.csv", "Steuerzeichen"},
        {"a\nb.csv", "Steuerzeichen"},
        {QString("a") + QChar(0) + "b.csv", "Steuerzeichen"},
        {QString("a") + QChar(0x7f), "Steuerzeichen"},
        {QString("a") + QChar(0x85), "Steuerzeichen"},
        {QString(256, QLatin1Char('a')), "länger als 255 Byte"},
        {QString(128, QChar(0xe4)), "länger als 255 Byte"},   // 256 bytes in UTF-8
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        const QString grund = dateiNameFehler(f.name);
        // contains("") is true for any text, so a plain name needs its own check that no reason
        // came back.
        if (*f.grund == 0) EXPECT_TRUE(grund.isEmpty()) << grund.toStdString();
        else EXPECT_TRUE(grund.contains(QString::fromUtf8(f.grund))) << grund.toStdString();
    }
}

TEST(DateiName, TheRefusalNamesTheSourceAndShowsControlCharacters) {
    // The source is passed already declined, as the message puts "aus" before it.
    const QString m = dateiNameAbgelehnt(QStringLiteral("Prf_A\r\n.csv"), QStringLiteral("dem Feld \"Auftrag\""));
    EXPECT_TRUE(m.contains(QStringLiteral("\"Prf_A\\x0D\\x0A.csv\""))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("aus dem Feld \"Auftrag\""))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Steuerzeichen"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QLatin1Char('\r')));
}

} // namespace
