#pragma once
// A laid-out document written as a PDF and read back as text, for tests that look for what reached the paper.
#include "report/Output.h"
#include "report/PdfProbe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdfprobe {

// A failed write fails the test and gives no text.
inline QString textOf(const report::Document& d) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("dokument.pdf");
    QString fehler;
    EXPECT_TRUE(report::writePdf(d, pdf, &fehler)) << fehler.toStdString();
    return text(pdf);
}

} // namespace pdfprobe
