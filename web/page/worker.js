// The fit's worker: the engine runs here, so that a long grid never holds
// up the page. It tells the page how far it is as it goes; Stop ends the
// worker itself.
'use strict';

const ready = createFitModule();
const sorts = { max: 0, rms: 1, order: 2 };
const rowsShown = 1000;

function fieldBuffer(m, fields) {
  const texts = fields.flat();
  let size = 0;
  for (const t of texts) size += m.lengthBytesUTF8(t) + 1;
  const buffer = m._malloc(size);
  let at = buffer;
  for (const t of texts) {
    m.stringToUTF8(t, at, size - (at - buffer));
    at += m.lengthBytesUTF8(t) + 1;
  }
  return { buffer, count: texts.length };
}

// A copy of an array in the module's memory, which the next run reuses.
function copied(m, Type, pointer, count) {
  return new Type(m.HEAPU8.buffer, pointer, count).slice();
}

function rows(m, sort) {
  return m.UTF8ToString(m._web_fit_rows(sorts[sort], rowsShown));
}

onmessage = async (event) => {
  const m = await ready;
  const request = event.data;
  if (request.rows) {
    postMessage({ kind: 'rows', sort: request.rows, rows: rows(m, request.rows) });
    return;
  }
  const f = fieldBuffer(m, request.fields);
  const begun = JSON.parse(m.UTF8ToString(m._web_fit_begin(f.count, f.buffer)));
  m._free(f.buffer);
  if (begun.error) {
    postMessage({ kind: 'done', result: begun });
    return;
  }
  postMessage({ kind: 'progress', done: 0, total: begun.total });
  const result = JSON.parse(m.UTF8ToString(m._web_fit_landscape()));
  result.sort = request.sort;
  result.rows = rows(m, request.sort);
  const cells = result.map.nx * result.map.ny;
  const map = {
    values: copied(m, Float64Array, m._web_map_values(), cells),
    pass: copied(m, Uint8Array, m._web_map_pass(), cells),
    xFirst: copied(m, Float32Array, m._web_map_factors(0, 0), result.map.nx),
    xLast: copied(m, Float32Array, m._web_map_factors(0, 1), result.map.nx),
    yFirst: copied(m, Float32Array, m._web_map_factors(1, 0), result.map.ny),
    yLast: copied(m, Float32Array, m._web_map_factors(1, 1), result.map.ny),
  };
  postMessage({ kind: 'done', result, map },
    [map.values.buffer, map.pass.buffer, map.xFirst.buffer, map.xLast.buffer, map.yFirst.buffer, map.yLast.buffer]);
};
