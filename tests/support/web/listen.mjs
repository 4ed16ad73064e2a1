// What a player who can't see gets of the page: what its live region says,
// collected in order from before the page's first script (in any engine),
// and its accessibility tree as Chromium gives it to screen readers (the
// DevTools protocol's Accessibility domain, Chromium's alone). Nothing here
// reads the canvas or the program's screen readout.
import {ENGINE, PAGE, openPage} from './page.mjs';

export {PAGE};

// Why the engine has no accessibility tree to give, or ''.
export const NO_TREE = ENGINE === 'chromium' ? '' :
    `the accessibility tree is Chromium's alone (its DevTools protocol), not ${ENGINE}'s`;

// Every node added to the live region (#anuncio), its text, when, and the
// document's title then (what a reader names the page by).
function collectAnnouncements() {
  window.heard = [];
  new MutationObserver(records => {
    for (const record of records)
      for (const node of record.addedNodes)
        if (record.target.id === 'anuncio')
          window.heard.push({text: node.textContent, at: performance.now(), title: document.title});
  }).observe(document, {subtree: true, childList: true});
}

// Opens the page listening to it (in a context of its own, or the one
// given; script, if given, run before the page's own); page.next() is then
// the next announcement, waited for.
export async function openListening(browser, url, {context, script} = {}) {
  const source = `(${collectAnnouncements})();` +
                 (script ? (typeof script === 'function' ? `(${script})();` : script) : '');
  const page = await openPage(browser, url, {context, script: source, shown: null});
  let taken = 0;
  page.next = async (ms = 8000) => {
    const heard = await page.waitForFunction(n => window.heard && window.heard.length > n &&
                                                  window.heard[n], taken, {timeout: ms});
    taken += 1;
    return heard;
  };
  // What was said and not yet taken.
  page.unheard = () => page.evaluate(n => window.heard.slice(n).map(h => h.text), taken);
  // The page's own errors so far (its script's, not the browser's about
  // its loads).
  page.pageErrors = async () => (page.problemsNow ? await page.problemsNow() : page.problems)
      .filter(problem => problem.startsWith('page error:'));
  return page;
}

// The accessibility tree: its nodes by id, the root, and the visible ones
// (not ignored) with their role and name.
export async function accessibilityTree(page) {
  const {nodes} = await page.devtools('Accessibility.getFullAXTree', {});
  const byId = new Map(nodes.map(node => [node.nodeId, node]));
  const role = node => (node.role && node.role.value) || '';
  const name = node => (node.name && node.name.value) || '';
  const children = node => (node.childIds || []).map(id => byId.get(id)).filter(Boolean);
  // The descendants of node (itself included) that are not ignored, in order.
  const below = node => {
    const found = [];
    const walk = n => {
      if (!n.ignored) found.push(n);
      children(n).forEach(walk);
    };
    walk(node);
    return found;
  };
  const root = nodes.find(node => role(node) === 'RootWebArea');
  // The words under a node, its static texts joined.
  const text = node => below(node).filter(n => role(n) === 'StaticText').map(name).join('');
  return {root, byId, role, name, children, below, text,
          find: (r, named) => below(root).filter(n => role(n) === r &&
                                                      (named === undefined || name(n) === named))};
}

// The tables of the tree as a reader walks them: each row's cells' texts,
// headers included.
export async function tablesOf(page) {
  const tree = await accessibilityTree(page);
  return tree.find('table').map(table => ({
    name: tree.name(table),
    rows: tree.below(table).filter(n => tree.role(n) === 'row').map(row =>
        tree.below(row).filter(n => ['cell', 'columnheader', 'rowheader'].includes(tree.role(n)))
            .map(cell => tree.text(cell))),
  }));
}
