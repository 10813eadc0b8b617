#include <gtest/gtest.h>

#include "core/EditState.h"

using core::EditState;
using core::EditStates;
using core::Modus;
using core::Bearbeitungsrechte;

namespace {
const Modus kAlle[] = {Modus::Info, Modus::Aendern, Modus::Neu, Modus::Loeschen};

EditState in(Modus m, Bearbeitungsrechte r = Bearbeitungsrechte::alle()) {
    EditState s(r);
    s.wechsle(m);
    return s;
}
} // namespace

// Every move from every mode with full rights: change and new only from browse, delete from browse or
// change, browse always.
TEST(EditState, MovesWithFullRights) {
    const bool erlaubt[4][4] = {
        //  to: Info   Aendern Neu    Loeschen
        {true, true, true, true},     // from Info
        {true, true, false, true},    // from Aendern
        {true, false, true, false},   // from Neu
        {true, false, false, true},   // from Loeschen
    };
    for (int von = 0; von < 4; ++von)
        for (int nach = 0; nach < 4; ++nach) {
            EditState s = in(kAlle[von]);
            ASSERT_EQ(s.modus(), kAlle[von]);
            EXPECT_EQ(s.wechsle(kAlle[nach]), erlaubt[von][nach]) << von << "->" << nach;
            EXPECT_EQ(s.modus(), erlaubt[von][nach] ? kAlle[nach] : kAlle[von]) << von << "->" << nach;
        }
}

TEST(EditState, EachMoveNeedsItsRight) {
    const struct {
        Bearbeitungsrechte rechte;
        bool aendern, neu, loeschen;
    } faelle[] = {
        {{}, false, false, false},
        {{.voll = true}, true, true, true},
        {{.aendern = true}, true, false, false},
        {{.anlegen = true}, false, true, false},
        {{.loeschen = true}, false, false, true},
    };
    for (const auto& f : faelle) {
        const EditState s(f.rechte);
        EXPECT_EQ(s.erlaubt(Modus::Aendern), f.aendern);
        EXPECT_EQ(s.erlaubt(Modus::Neu), f.neu);
        EXPECT_EQ(s.erlaubt(Modus::Loeschen), f.loeschen);
        EXPECT_TRUE(s.erlaubt(Modus::Info));
    }
    EditState ohne(Bearbeitungsrechte{});
    EXPECT_FALSE(ohne.wechsle(Modus::Neu));
    EXPECT_TRUE(ohne.wechsle(Modus::Neu, true)) << "opened to create: the opener checked the right";
    EXPECT_FALSE(ohne.wechsle(Modus::Aendern, true)) << "the moves themselves still hold";
}

TEST(EditState, TypingSetsTheFlagOnlyWhileEditing) {
    EditState s;
    s.getippt();
    EXPECT_FALSE(s.geaendert()) << "browsing: a program fill is no change";
    s.wechsle(Modus::Aendern);
    s.getippt();
    EXPECT_TRUE(s.geaendert());
    EXPECT_FALSE(s.wechsle(Modus::Neu));
    EXPECT_TRUE(s.geaendert()) << "a refused move keeps the pending input";
    s.gespeichert(Modus::Aendern);   // saved on a tab switch, still changing the saved row
    EXPECT_EQ(s.modus(), Modus::Aendern);
    EXPECT_FALSE(s.geaendert());
    s.getippt();
    s.verworfen();
    EXPECT_EQ(s.modus(), Modus::Info);
    EXPECT_FALSE(s.geaendert());
    s.wechsle(Modus::Neu);
    s.getippt();
    s.gespeichert();
    EXPECT_EQ(s.modus(), Modus::Info);
    EXPECT_FALSE(s.geaendert());
}

TEST(EditState, LettersAndStatusPanel) {
    const struct {
        Modus m;
        char buchstabe;
        const char* text;
    } faelle[] = {{Modus::Info, 'B', "Info"}, {Modus::Aendern, 'E', "Aend"}, {Modus::Neu, 'I', "Neu"}, {Modus::Loeschen, 'D', "LOE"}};
    for (const auto& f : faelle) {
        EXPECT_EQ(in(f.m).buchstabe(), QLatin1Char(f.buchstabe));
        EXPECT_EQ(core::modusAus(QLatin1Char(f.buchstabe)), f.m);
        EXPECT_EQ(in(f.m).anzeige().text, f.text);
    }
    EXPECT_EQ(core::modusAus('N'), Modus::Neu);
    EXPECT_EQ(core::modusAus('x'), Modus::Info);
    EXPECT_EQ(core::modusAnzeige(Modus::Aendern).hintergrund, "yellow");
    EXPECT_EQ(core::modusAnzeige(Modus::Neu).schrift, "white");
}

// The record card's entry line is open for a new row while browsing: typing counts there too, and the
// mark outlives moves until the input is saved or discarded.
TEST(EditState, AlwaysOpenInputCountsTypingWhileBrowsing) {
    EditState s(Bearbeitungsrechte::alle(), true);
    s.getippt();
    EXPECT_TRUE(s.geaendert());
    EXPECT_TRUE(s.wechsle(Modus::Neu));
    EXPECT_TRUE(s.wechsle(Modus::Info));
    EXPECT_TRUE(s.geaendert());
    s.verworfen();
    EXPECT_FALSE(s.geaendert());
}

// A record and a dependent record edited side by side keep their own letters and flags.
TEST(EditStates, TablesKeepTheirOwnState) {
    EditStates s(Bearbeitungsrechte{.aendern = true});
    EXPECT_TRUE(s["VAKO010"].wechsle(Modus::Aendern));
    EXPECT_FALSE(s["VAKO015"].wechsle(Modus::Neu)) << "the rights hold for every table";
    EXPECT_TRUE(s["VAKO015"].wechsle(Modus::Aendern));
    s["VAKO015"].getippt();
    EXPECT_FALSE(s["VAKO010"].geaendert());
    EXPECT_TRUE(s.geaendert());
    s["VAKO015"].gespeichert();
    EXPECT_EQ(s["VAKO010"].buchstabe(), QLatin1Char('E'));
    EXPECT_EQ(s["VAKO015"].buchstabe(), QLatin1Char('B'));
    EXPECT_FALSE(s.geaendert());
    s.verworfen();
    EXPECT_EQ(std::as_const(s)["VAKO010"].modus(), Modus::Info);
    EXPECT_EQ(std::as_const(s)["VAKO099"].modus(), Modus::Info) << "an unknown table browses";
}

// A form keeps the state of each of its tables at hand while it adds others.
TEST(EditStates, StateOfATableStaysWhereItIsWhenOthersAreAdded) {
    EditStates s;
    EditState& objekt = s["VAKO010"];
    for (int i = 0; i < 300; ++i) s[QString("T%1").arg(i)].wechsle(Modus::Neu);
    ASSERT_TRUE(objekt.wechsle(Modus::Aendern));
    objekt.getippt();
    EXPECT_EQ(std::as_const(s)["VAKO010"].modus(), Modus::Aendern);
    EXPECT_TRUE(std::as_const(s)["VAKO010"].geaendert());
}
