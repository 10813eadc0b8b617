/*
 * Registers fake windows under a name, opens them through the registry and checks that arguments
 * go in and the result code and fields come back out. The fakes derive their results from their
 * arguments or record what they received, so a value lost on the way shows up. Registrations
 * outlive a single test, so the fixture removes them after each one.
 */
#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"

#include <QDialog>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>
#include <gtest/gtest.h>

using namespace core;

namespace {
// A picker of some area: it runs modally and hands back its choice in public fields.
class FakePicker : public QDialog {
public:
    FakePicker(const QString& preset, bool choose) : Erg_Nr(preset.toInt() + 1), Erg_Text(QStringLiteral("Platz ") + preset) {
        // The timer fires only once exec() runs the event loop; closing the dialog right here
        // would come before exec() shows it, which would then wait for good.
        QTimer::singleShot(0, this, choose ? &QDialog::accept : &QDialog::reject);
    }
    int Erg_Nr;
    QString Erg_Text;
};

// Arguments are read by position, and a missing one counts as empty or false. The fields are
// copied out while the dialog still lives on the stack, after a cancel too.
WindowResult openFake(QWidget* parent, TDataModule01&, const QVariantList& args) {
    FakePicker dlg(args.value(0).toString(), args.value(1).toBool());
    dlg.setParent(parent);
    const int code = dlg.exec();
    return {code, {{QStringLiteral("Erg_Nr"), dlg.Erg_Nr}, {QStringLiteral("Erg_Text"), dlg.Erg_Text}}};
}
} // namespace

class WindowRegistryTest : public ::testing::Test {
protected:
    // One test registers a lambda that refers to its local variables, so it must not stay
    // registered once that test has ended.
    void TearDown() override {
        WindowRegistry::remove(QStringLiteral("TFrm_FakePicker"));
        WindowRegistry::remove(kKundIdentWindow);
    }
    TDataModule01 dm_;
};

TEST_F(WindowRegistryTest, CallerReadsTheResultFieldsOfTheWindowItOpened) {
    WindowRegistry::add(QStringLiteral("TFrm_FakePicker"), &openFake);
    const auto call = [&](bool choose) {
        // The preset "41" comes back as number 42 and text "Platz 41", which proves that it
        // reached the window.
        return WindowRegistry::open(nullptr, dm_, WindowCall{QStringLiteral("TFrm_FakePicker"), QStringLiteral("Test"),
                                                             {"Vorgabe", "Waehlen"}, {"41", choose}});
    };
    const WindowResult chosen = call(true);
    EXPECT_TRUE(chosen.accepted());
    EXPECT_EQ(chosen.field("Erg_Nr").toInt(), 42);
    EXPECT_EQ(chosen.field("Erg_Text").toString(), "Platz 41");
    const WindowResult cancelled = call(false);
    EXPECT_FALSE(cancelled.accepted());
    EXPECT_EQ(cancelled.code, WindowResult::Rejected);
}

TEST_F(WindowRegistryTest, WindowsWithoutResultFieldsKeepTheirModalResult) {
    // An opener that returns a bare int supplies just the code, so the result's field map stays
    // empty.
    WindowRegistry::add(QStringLiteral("TFrm_FakePicker"), WindowRegistry::ModalOpener([](QWidget*, TDataModule01&, const QVariantList&) {
                            return int(WindowResult::NotStarted);
                        }));
    const WindowResult r = WindowRegistry::open(nullptr, dm_, WindowCall{QStringLiteral("TFrm_FakePicker"), {}, {}, {}});
    EXPECT_EQ(r.code, WindowResult::NotStarted);
    EXPECT_TRUE(r.fields.isEmpty());
}

TEST_F(WindowRegistryTest, ContactPickGoesThroughTheRegisteredSearchWindow) {
    EXPECT_EQ(pickContact(nullptr, dm_, 'K', 'U', false, {}).Erg_LfdNr, 0);   // no search window: nothing chosen
    QVariantList seen;
    WindowRegistry::add(kKundIdentWindow, [&](QWidget*, TDataModule01&, const QVariantList& args) {
        seen = args;
        KundIdentErg e;
        e.Erg_LfdNr = 17;
        e.Erg_Name1 = QString::fromUtf8("Spielplatz Süd");
        e.Erg_KoordN = "51.2";
        QSqlRecord rec;
        QSqlField f("Mobil", QMetaType(QMetaType::QString));
        f.setValue("0171");
        rec.append(f);
        e.Erg_Row = db::Row(rec);
        // The pick travels as a field map: kundIdentFields packs it here, and pickContact hands it
        // back as a KundIdentErg.
        return WindowResult{WindowResult::Accepted, kundIdentFields(e)};
    });
    const KundIdentErg e = pickContact(nullptr, dm_, 'A', 'U', true, "5");
    // The two characters arrive as strings, in the order of pickContact's parameters.
    EXPECT_EQ(seen, (QVariantList{"A", "U", true, "5"}));
    EXPECT_EQ(e.Erg_LfdNr, 17);
    EXPECT_EQ(e.Erg_Name1, QString::fromUtf8("Spielplatz Süd"));
    EXPECT_EQ(e.Erg_KoordN, "51.2");
    EXPECT_TRUE(e.Erg_KdNR.isEmpty());
    // The column was added as "Mobil", so this lookup also shows that case does not matter.
    EXPECT_EQ(e.Erg_Row.str("mobil"), "0171") << "the whole row goes with the pick";
}
