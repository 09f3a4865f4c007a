#pragma once

// Makes room in a bounded table of kept things: drops the entry used longest
// ago. Each value keeps, as lastUse, a count that grows with every use. A
// look over the whole table, made only when a new entry would pass the bound.
template <typename Table>
void dropLeastRecentlyUsed(Table& table)
{
    if (table.isEmpty())
        return;
    auto oldest = table.begin();
    for (auto e = table.begin(); e != table.end(); ++e)
        if (e->lastUse < oldest->lastUse)
            oldest = e;
    table.erase(oldest);
}
