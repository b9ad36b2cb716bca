"""Run orders of random workflow graphs, by Python's graphlib.

Each line: {"nodes": ids in list order, "edges": [[from, to], ...],
"order": ids in run order} or, for a graph with a loop, "cycle": true in
place of the order. Of the nodes ready at one time the smallest id runs
first. Argument: the number of graphs.
"""
import graphlib
import heapq
import json
import random
import sys

rng = random.Random(3907)
for case in range(int(sys.argv[1])):
    count = rng.randint(1, 14)
    ids = rng.sample(range(0, 60), count)
    listed = ids[:]
    rng.shuffle(listed)
    rank = ids[:]
    rng.shuffle(rank)
    edges = set()
    for _ in range(rng.randint(0, 2 * count)):
        if count < 2:
            break
        a, b = sorted(rng.sample(range(count), 2))
        edges.add((rank[a], rank[b]))
    if case % 4 == 3:
        # A loop: an edge back along one that exists, or a node onto itself.
        if edges and rng.random() < 0.7:
            a, b = rng.choice(sorted(edges))
            edges.add((b, a))
        else:
            node = rng.choice(ids)
            edges.add((node, node))
    edges = sorted(edges)
    rng.shuffle(edges)
    sorter = graphlib.TopologicalSorter()
    for node in ids:
        sorter.add(node)
    for source, target in edges:
        sorter.add(target, source)
    line = {"nodes": listed, "edges": [list(edge) for edge in edges]}
    try:
        sorter.prepare()
    except graphlib.CycleError:
        line["cycle"] = True
        print(json.dumps(line))
        continue
    ready = list(sorter.get_ready())
    heapq.heapify(ready)
    order = []
    while ready:
        node = heapq.heappop(ready)
        order.append(node)
        sorter.done(node)
        for next_node in sorter.get_ready():
            heapq.heappush(ready, next_node)
    line["order"] = order
    print(json.dumps(line))
