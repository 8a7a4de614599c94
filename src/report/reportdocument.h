#pragma once

#include "learningreport.h"

#include <QString>

class QPagedPaintDevice;

// The report on paper: the heading, the summary, the four charts and the characters to review,
// on A4 pages. The printer and the PDF get the same pages; the text is real text (the PDF
// embeds the fonts), so that it can be searched and copied.
namespace ReportDocument {

// Draws the report onto the device, which is set to A4 portrait first. False when the device
// cannot be painted on.
bool paint(const LearningReport &report, LearningReport::Period period, QPagedPaintDevice &device);

// Writes the report as a PDF file; false with error when it cannot be written.
bool writePdf(const LearningReport &report, LearningReport::Period period, const QString &file,
              QString *error = nullptr);

} // namespace ReportDocument
