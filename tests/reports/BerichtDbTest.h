#pragma once
#include "core/DataModule.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

// A report test's database with its data, picture and report folders in a folder of its own; every message the
// report shows is collected in `boxen` and answered OK.
class BerichtDbTest : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        platform::MessageService::setResponder([this](const platform::Message& m) {
            boxen << m.text;
            return platform::MsgAnswer::Ok;
        });
        dm().paths.sTableDir = daten.path();
        dm().paths.sTableDirPic = daten.filePath("Pict_DB");
        dm().paths.sReportDir = daten.filePath("Berichte");
        QDir().mkpath(dm().paths.sTableDirPic);
        // the staff member the short sign names: findings and documents written here carry him
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});
    }

    QTemporaryDir daten;
    QStringList boxen;
};
