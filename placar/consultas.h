// The statements, the same text for SQLite and PostgreSQL: every value a parameter ($1, $2, ...,
// each first named in that order), never text from a request.
#ifndef VIMBA_PLACAR_CONSULTAS_H
#define VIMBA_PLACAR_CONSULTAS_H

namespace vimba::placar::sql {

constexpr int VERSAO_ESQUEMA = 1;

#define VIMBA_COLUNAS "id, nome, tamanho, comidas, segundos, tipo, dia, inicio, recebida, oculta"

// The schema, its id and replay column types left to each engine (ID_TIPO, BYTES_TIPO).
#define VIMBA_ESQUEMA(ID_TIPO, BYTES_TIPO)                                                        \
    "CREATE TABLE IF NOT EXISTS esquema (versao INTEGER NOT NULL);"                              \
    "CREATE TABLE IF NOT EXISTS segredos (nome TEXT PRIMARY KEY, valor TEXT NOT NULL);"          \
    "CREATE TABLE IF NOT EXISTS partidas ("                                                      \
    " id " ID_TIPO ","                                                                           \
    " digesto TEXT NOT NULL UNIQUE,"       /* SHA-256 of the replay: each run once */            \
    " nome TEXT NOT NULL,"                                                                       \
    " tamanho INTEGER NOT NULL, comidas INTEGER NOT NULL, segundos INTEGER NOT NULL,"            \
    " tipo INTEGER NOT NULL, dia INTEGER NOT NULL,"                                              \
    " inicio BIGINT NOT NULL,"             /* the header's start, UTC seconds */                 \
    " recebida BIGINT NOT NULL,"           /* received, UTC ms: the tie-break */                 \
    " origem TEXT NOT NULL,"               /* keyed hash of the sender's address */              \
    " oculta INTEGER NOT NULL DEFAULT 0,"                                                        \
    " partida " BYTES_TIPO " NOT NULL);"                                                         \
    "CREATE INDEX IF NOT EXISTS partidas_ordem ON partidas (tipo, dia, tamanho DESC, recebida, id)" \
    " WHERE oculta = 0;"

constexpr const char *POR_DIGESTO = "SELECT " VIMBA_COLUNAS " FROM partidas WHERE digesto = $1";
constexpr const char *POR_ID = "SELECT " VIMBA_COLUNAS " FROM partidas WHERE id = $1";
constexpr const char *REPLAY = "SELECT partida FROM partidas WHERE id = $1 AND oculta = 0";
#define VIMBA_ACIMA                                                                               \
    " FROM partidas WHERE oculta = 0 AND tipo = $1 AND dia = $2 AND (tamanho > $3 OR"            \
    " (tamanho = $3 AND (recebida < $4 OR (recebida = $4 AND id < $5))))"
// The runs above one, counted in three ranges of the index (longer; as long and received
// earlier; both the same and a lower id): each range the index's own, so only the runs above
// are visited, never the whole table.
#define VIMBA_TABELA " FROM partidas WHERE oculta = 0 AND tipo = $1 AND dia = $2"
constexpr const char *POSICAO = "SELECT (SELECT COUNT(*)" VIMBA_TABELA " AND tamanho > $3) + (SELECT COUNT(*)" VIMBA_TABELA
                                " AND tamanho = $3 AND recebida < $4) + (SELECT COUNT(*)" VIMBA_TABELA
                                " AND tamanho = $3 AND recebida = $4 AND id < $5)";
constexpr const char *ACIMA = "SELECT " VIMBA_COLUNAS VIMBA_ACIMA " ORDER BY tamanho, recebida DESC, id DESC LIMIT $6";
constexpr const char *ABAIXO =
    "SELECT " VIMBA_COLUNAS " FROM partidas WHERE oculta = 0 AND tipo = $1 AND dia = $2 AND (tamanho < $3 OR"
    " (tamanho = $3 AND (recebida > $4 OR (recebida = $4 AND id > $5)))) ORDER BY tamanho DESC, recebida, id LIMIT $6";
constexpr const char *TABELA = "SELECT " VIMBA_COLUNAS
                               " FROM partidas WHERE oculta = 0 AND tipo = $1 AND dia = $2"
                               " ORDER BY tamanho DESC, recebida, id LIMIT $3";
constexpr const char *INSERE =
    "INSERT INTO partidas (digesto, nome, tamanho, comidas, segundos, tipo, dia, inicio, recebida, origem, partida)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT (digesto) DO NOTHING RETURNING " VIMBA_COLUNAS;
constexpr const char *ESCONDE = "UPDATE partidas SET oculta = 1 WHERE id = $1";
constexpr const char *RECENTES = "SELECT " VIMBA_COLUNAS " FROM partidas ORDER BY id DESC LIMIT $1";
constexpr const char *LE_SEGREDO = "SELECT valor FROM segredos WHERE nome = $1";
constexpr const char *POE_SEGREDO = "INSERT INTO segredos (nome, valor) VALUES ($1, $2) ON CONFLICT (nome) DO NOTHING";
constexpr const char *LE_VERSAO = "SELECT MAX(versao) FROM esquema";
constexpr const char *POE_VERSAO = "INSERT INTO esquema (versao) VALUES ($1)";

}  // namespace vimba::placar::sql

#endif
