#pragma once

#include <functional>

#include <QStringList>

#include "backend/filechooser.h"

// Answers the backend's file dialogs from a script and records what was asked.
class ScriptedChooser : public FileChooser {
public:
    QStringList answer;                // files the next dialog returns (empty: cancelled)
    std::function<void()> whileOpen;   // runs "while the dialog is open"
    QStringList titles;
    QStringList filters;

    QString openFile(const QString& title, const QString& filter) override
    {
        record(title, filter);
        return answer.value(0);
    }

    QStringList openFiles(const QString& title, const QString& filter) override
    {
        record(title, filter);
        return answer;
    }

private:
    void record(const QString& title, const QString& filter)
    {
        titles.append(title);
        filters.append(filter);
        if (whileOpen)
            whileOpen();
    }
};
