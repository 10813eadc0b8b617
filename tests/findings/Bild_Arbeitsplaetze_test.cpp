// A new picture taken on two workstations at once: the finding window and the object window draw the next
// name before the import dialog, so both draw the same one. The second import takes the next free number,
// and the record names a picture that was really written: both pictures are kept.
#include "findings/SPP_Befunde.h"
#include "playgrounds/A_Picture_Import.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

class BildZweiArbeitsplaetze : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10}, {"LfdNr_VAKO001", 5},
                                               {"ObjektBezeichnung", "Schaukel"}, {"Fehlerklasse", 0}});
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 12}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                               {"Fehlerklasse", 3}, {"Kurztext", "Kette"}, {"Befund_Art", "I"}});
        ASSERT_TRUE(ablage_.isValid() && quelle_.isValid());
        testsupport::writeFile(QDir(quelle_.path()).filePath("a.jpg"), "Bild von Arbeitsplatz 1");
        testsupport::writeFile(QDir(quelle_.path()).filePath("b.jpg"), "Bild von Arbeitsplatz 2");
    }
    playgrounds::BildImportAufruf aufruf(const QString& gezogen, const QString& stamm) const {
        playgrounds::BildImportAufruf a;
        a.u_impart = 'D';
        a.u_quellpfad = quelle_.path();
        a.u_zielpfad = ablage_.path();
        a.u_zielname = gezogen;
        a.u_stamm = stamm;
        a.u_delete = false;
        return a;
    }
    QByteArray inhalt(const QString& name) const { return testsupport::readAll(QDir(ablage_.path()).filePath(name)); }

    QTemporaryDir ablage_, quelle_;
    platform::ScriptedMessages boxes_;
};

struct Art {
    const char* was;
    std::function<QString(const QString& ordner)> ziehe;   // the window's name before the dialog
    QString stamm;
    std::function<void(core::TDataModule01&, const QString& neu)> eintragen;   // what the window writes after it
    QString tabelle, spalte;
    int satz;
    QString erstes, zweites;
    bool erstesGenannt;   // the row keeps naming the first picture
};

TEST_F(BildZweiArbeitsplaetze, ASecondWorkstationsPictureNeverReplacesTheFirst) {
    const Art arten[] = {
        {"finding picture", [](const QString& o) { return findings::naechsterBildName(o, 12); }, "B020_12",
         [](core::TDataModule01& ws, const QString& neu) {
             // as the finding window: both read the finding before either picture, without a name
             ASSERT_TRUE(findings::setzeErsteBildNummer(ws, 12, neu).ok());
         },
         "VAKO020", "BildNummer", 12, "B020_12.jpg", "B020_12_01.jpg", true},
        {"object picture", [](const QString& o) { return playgrounds::naechsterBildName(o, 11); }, "S010_11",
         [](core::TDataModule01& ws, const QString& neu) { ASSERT_TRUE(playgrounds::setzeBildNr(ws, 11, neu).ok()); }, "VAKO010", "BildNr",
         11, "S010_11.jpg", "S010_11_01.jpg", false},
    };
    const db::ConnectionParams params = testsupport::testParams(dir_.path(), dbName_);
    for (const Art& art : arten) {
        SCOPED_TRACE(art.was);
        // both windows draw their name before either imports
        const QString gezogen1 = art.ziehe(ablage_.path()), gezogen2 = art.ziehe(ablage_.path());
        ASSERT_EQ(gezogen1, gezogen2);

        const QString neu1 = playgrounds::Verarbeitung(dm(), aufruf(gezogen1, art.stamm), quelle_.path(), "a.jpg");
        EXPECT_EQ(neu1, art.erstes);
        art.eintragen(dm(), neu1);

        // the second workstation: a process of its own with its own connection
        const QString erwartet = art.zweites;
        const int status = testsupport::imKind(params, [&](core::TDataModule01& ws) {
            const QString neu2 = playgrounds::Verarbeitung(ws, aufruf(gezogen2, art.stamm), quelle_.path(), "b.jpg");
            art.eintragen(ws, neu2);
            ::_exit(neu2 == erwartet ? 0 : 5);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        EXPECT_EQ(inhalt(art.erstes), "Bild von Arbeitsplatz 1") << "the first picture stays";
        EXPECT_EQ(inhalt(art.zweites), "Bild von Arbeitsplatz 2");
        const QString genannt = conn().scalar("SELECT " + art.spalte + " FROM " + art.tabelle + " WHERE LfdNr=?", {art.satz}).toString();
        if (art.erstesGenannt) {
            EXPECT_EQ(genannt, art.erstes);
        } else {
            EXPECT_TRUE(genannt == art.erstes || genannt == art.zweites) << genannt.toStdString();
        }
        EXPECT_TRUE(boxes_.texts().isEmpty()) << boxes_.texts().join('|').toStdString();
    }
}

} // namespace
