#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

// Where a PipeWire node's sound goes, from what the server's registry tells:
// the nodes with their names and the links between them. Pure bookkeeping:
// the native output feeds it from the registry's events.
class PipeWireTargets {
public:
    void addNode(uint32_t id, const QString& name) { nodes.insert(id, name); }
    void addLink(uint32_t id, uint32_t outputNode, uint32_t inputNode) { links.insert(id, {outputNode, inputNode}); }
    void remove(uint32_t id)
    {
        nodes.remove(id);
        links.remove(id);
    }
    // The name of a node that `node` feeds, or an empty text while it feeds
    // none that is known.
    QString fedBy(uint32_t node) const
    {
        for (const Link& link : links) {
            if (link.from == node && !nodes.value(link.to).isEmpty())
                return nodes.value(link.to);
        }
        return QString();
    }

private:
    struct Link {
        uint32_t from = 0;
        uint32_t to = 0;
    };
    QHash<uint32_t, QString> nodes;
    QHash<uint32_t, Link> links;
};
