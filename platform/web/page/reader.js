// ---- the screen as text, for those who can't see the canvas -----------------

// The program tells what each new screen means (meaning: its kind, title,
// prose, menu, value, message lines, results table) and what to say of it,
// once: the document's title tells the screen, the hidden part beside the
// canvas holds its text and, while the results show, their table, and the
// live region says the announcement politely. A blink tells nothing.

const spoken = {
  heading: document.getElementById('pantalla-titulo'),
  text: document.getElementById('pantalla-texto'),
  table: document.getElementById('resultados'),
  said: document.getElementById('anuncio'),
};
const PROGRAM_NAME = 'Memorilux';

function meaning(screen) {
  document.title = screen.title || PROGRAM_NAME;
  spoken.heading.textContent = screen.title || PROGRAM_NAME;
  spoken.text.replaceChildren(...screenText(screen));
  showTable(screen.kind === 'results' ? screen.table : null);
  if (screen.say) announce(screen.say);
}

// Each announcement a node of its own, the last one alone: the same words
// again (a second "Escribe el número") are said again.
function announce(text) {
  const line = document.createElement('p');
  line.textContent = text;
  spoken.said.replaceChildren(line);
}

function paragraph(text, tag = 'p') {
  const element = document.createElement(tag);
  element.textContent = text;
  return element;
}

// The screen's words in the order they stand: its prose, its menu with the
// item chosen marked, its value, its message lines and indicators. Where
// the program knows the selected item's place among all the menu's items
// (a list that scrolls shows only some), each item shown tells its own.
function screenText(screen) {
  const parts = screen.text.map(text => paragraph(text));
  if (screen.items.length) {
    const list = document.createElement('ul');
    const numbered = screen.count > 0 && screen.selected >= 0;
    screen.items.forEach((item, i) => {
      const entry = paragraph(item, 'li');
      if (i === screen.selected) entry.setAttribute('aria-current', 'true');
      if (numbered) {
        entry.setAttribute('aria-posinset', String(screen.position - screen.selected + i));
        entry.setAttribute('aria-setsize', String(screen.count));
      }
      list.append(entry);
    });
    parts.push(list);
  }
  for (const text of [screen.value, screen.message, screen.keys, ...screen.indicators])
    if (text) parts.push(paragraph(text));
  return parts;
}

// The results as a table: caption, a header for each column, a row for
// each play, the total under them.
function showTable(table) {
  const [caption, head, body, foot] = spoken.table.children;
  spoken.table.hidden = !table;
  if (!table) {
    for (const part of [caption, head, body, foot]) part.replaceChildren();
    return;
  }
  caption.textContent = table.caption;
  const row = (cells, tag, scope) => {
    const line = document.createElement('tr');
    for (const text of cells) {
      const cell = paragraph(text, tag);
      if (scope) cell.scope = scope;
      line.append(cell);
    }
    return line;
  };
  head.replaceChildren(row(table.headers, 'th', 'col'));
  body.replaceChildren(...table.rows.map(cells => row(cells, 'td')));
  const total = document.createElement('tr');
  const label = paragraph(table.totalLabel, 'th');
  label.scope = 'row';
  label.colSpan = Math.max(1, table.headers.length - 1);
  total.append(label, paragraph(table.total, 'td'));
  foot.replaceChildren(...(table.totalLabel || table.total ? [total] : []));
}
