// The look agent's built-in presets, defaults and workflow options.
import type { AiProfile, EditMode } from "../types";

export interface AgentPreset {
  id: string;
  label: string;
  profile: AiProfile;
  referenceStrength: number;
  batchConsistency: number;
  prompt: string;
}

export const CUSTOM_PRESET_ID = "custom";
export const DEFAULT_PROMPT = "Editorial limpo, contraste controlado, pele natural e cor consistente no lote.";
export const DEFAULT_REFERENCE_STRENGTH = 78;
export const DEFAULT_BATCH_CONSISTENCY = 86;

export const AGENT_PRESETS: AgentPreset[] = [
  {
    id: "studio-automotivo",
    label: "Studio Auto",
    profile: "balanced",
    referenceStrength: 92,
    batchConsistency: 84,
    prompt:
      "Editar com estetica de estudio automotivo premium. Fundo profundo e limpo, contraste forte, pretos densos, branco controlado, luz de recorte, foco no veiculo, aparencia de campanha publicitaria e menos distracoes no fundo.",
  },
  {
    id: "formula-1",
    label: "Formula 1",
    profile: "balanced",
    referenceStrength: 95,
    batchConsistency: 82,
    prompt:
      "Editar com pegada Formula 1 e foto de estudio mesmo na pista. Fundo mais escuro, sombras frias levemente esverdeadas, contraste alto, pretos profundos, realces controlados, reduzir vermelho e verde da pista, deixar o kart com presenca, nitidez e luz de recorte.",
  },
  {
    id: "editorial-premium",
    label: "Editorial",
    profile: "conservative",
    referenceStrength: 82,
    batchConsistency: 88,
    prompt:
      "Look editorial premium, pele ou pintura natural, luz elegante, contraste controlado, realces suaves, sombras profundas sem perder detalhe, cores sofisticadas e lote consistente.",
  },
  {
    id: "clean-natural",
    label: "Clean",
    profile: "conservative",
    referenceStrength: 72,
    batchConsistency: 92,
    prompt:
      "Edicao limpa e natural, branco correto, contraste leve, cores fieis, nitidez moderada, preservar detalhes e manter o lote uniforme sem exagero.",
  },
  {
    id: "studio-light",
    label: "Luz Studio",
    profile: "balanced",
    referenceStrength: 88,
    batchConsistency: 86,
    prompt:
      "Criar sensacao de filtro studio com luz principal no sujeito, leve luz atras, fundo mais profundo, contraste premium, foco no assunto e realces bem controlados.",
  },
  {
    id: "pb-dramatico",
    label: "P&B Forte",
    profile: "balanced",
    referenceStrength: 78,
    batchConsistency: 86,
    prompt:
      "Preto e branco dramatico, contraste forte, pretos densos, realces limpos, textura e claridade controladas, aparencia profissional e consistente no lote.",
  },
];

export const EDIT_MODE_OPTIONS: { value: EditMode; label: string; detail: string }[] = [
  { value: "manual", label: "Manual", detail: "Voce decide selecao e notas foto por foto." },
  { value: "assisted", label: "IA assistida", detail: "A IA sugere e voce aprova antes da edicao." },
  { value: "automatic", label: "IA automatica", detail: "A IA prepara a primeira selecao sozinha." },
];

export const AI_PROFILE_OPTIONS: { value: AiProfile; label: string }[] = [
  { value: "conservative", label: "Conservador" },
  { value: "balanced", label: "Equilibrado" },
  { value: "fast", label: "Rapido" },
];
