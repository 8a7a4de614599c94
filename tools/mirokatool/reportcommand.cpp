// miroka-tool report USER [--days N] [--pdf FILE]: the parent's report of a child as text, the
// figures the window "学习报告" shows (with --days, the curve and the weeks of the last N days
// only); with --pdf the same report as the printed pages, written to FILE.

#include "../common/commandregistry.h"
#include "report/reportdocument.h"
#include "report/reportfigures.h"
#include "report/reporttext.h"
#include "users/usernames.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The charts need a QApplication; the command draws into a file, so no screen is needed, and
// the font names resolve through the program's alias file like the window's.
std::unique_ptr<QCoreApplication> drawingApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString aliases = QFileInfo(QFileInfo(u"/proc/self/exe"_s).symLinkTarget())
                                .dir()
                                .filePath(u"miroka-fonts.conf"_s);
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") && QFileInfo::exists(aliases))
        qputenv("FONTCONFIG_FILE", QFile::encodeName(aliases));
    return std::make_unique<QApplication>(argc, argv);
}

int report(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const auto usage = [&] {
        err << "usage: report USER [--days N] [--pdf FILE]\n";
        return 2;
    };
    if (args.isEmpty())
        return usage();
    int days = 0;
    QString pdf;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--days"_s && i + 1 < args.size()) {
            bool ok = false;
            days = args[++i].toInt(&ok);
            if (!ok || days <= 0)
                return usage();
        } else if (args[i] == u"--pdf"_s && i + 1 < args.size()) {
            pdf = args[++i];
        } else {
            return usage();
        }
    }
    const QString &child = args[0];
    if (!UserNames::isSafe(child)) {
        err << "report: not a user name: " << child << '\n';
        return 2;
    }
    const QString folder = UserNames::folderOf(QCoreApplication::applicationDirPath(), child);
    if (!QFileInfo(folder).isDir()) {
        err << "report: no such user: " << child << '\n';
        return 1;
    }
    QString error;
    const LearningReport figures
        = ReportFigures::forChild(child, folder, QDateTime::currentDateTime(), days, &error);
    if (!error.isEmpty()) {
        err << "report: " << error << '\n';
        return 1;
    }
    const QStringList lines = ReportText::everything(figures, figures.fittingPeriod());
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    if (!pdf.isEmpty()
        && !ReportDocument::writePdf(figures, figures.fittingPeriod(), pdf, &error)) {
        err << "report: " << error << '\n';
        return 1;
    }
    return 0;
}

const CommandRegistry::Add kReport({u"report"_s, u"USER [--days N] [--pdf FILE]"_s, report,
                                    drawingApplication});

} // namespace
