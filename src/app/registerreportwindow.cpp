#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"
#include "core/runstate.h"
#include "report/reportwindow.h"
#include "users/usernames.h"

void registerReportWindow(WindowContext &context)
{
    const WindowContext c = context;
    context.frame.setWindow(
        QString::fromUtf16(MainFrame::kReportWindow), [c](QWidget *parent) -> QWidget * {
            // Every child in the user list, the one logged in first; a name that cannot be a
            // folder has no memory file to read.
            ReportWindow::Deps deps;
            const QString current = c.state.currentUserName();
            for (const QString &name : c.state.users.names()) {
                if (!UserNames::isSafe(name))
                    continue;
                if (name == current)
                    deps.current = int(deps.children.size());
                deps.children.append({name, UserNames::folderOf(c.programFolder, name)});
            }
            deps.clock = c.services.clock;
            deps.speaker = &c.data.speaker;
            deps.prompter = c.services.prompter;
            return new ReportWindow(std::move(deps), parent);
        });
}
